quill_sources(quillmere_core
  TrayWidget.cpp TrayWidget.h
)
