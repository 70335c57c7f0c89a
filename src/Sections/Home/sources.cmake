quill_sources(quillmere_core
  ClipRow.cpp ClipRow.h
  ClipsWidget.cpp ClipsWidget.h
)
