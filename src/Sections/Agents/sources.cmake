quill_sources(quillmere_core
  AgentFigure.cpp AgentFigure.h
  AgentsView.cpp AgentsView.h
  DayStrip.cpp DayStrip.h
  LaneStrip.cpp LaneStrip.h
  MoreChip.cpp MoreChip.h
  PillRow.cpp PillRow.h
  SessionPill.cpp SessionPill.h
)
