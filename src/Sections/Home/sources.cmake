quill_sources(quillmere_core
  PlayerWidget.cpp PlayerWidget.h
)
