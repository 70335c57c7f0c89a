quill_sources(quillmere_core
  AreaGraph.cpp AreaGraph.h
  HoldButton.cpp HoldButton.h
  PulseWidget.cpp PulseWidget.h
  TimerTab.cpp TimerTab.h
  TimerWidget.cpp TimerWidget.h
)
