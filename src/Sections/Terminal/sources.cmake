quill_sources(quillmere_core
  TerminalView.cpp TerminalView.h
)
