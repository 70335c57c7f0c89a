quill_sources(quillmere_core
  ShellHost.cpp ShellHost.h
  TerminalPane.cpp TerminalPane.h
  TerminalShellView.cpp TerminalShellView.h
  TerminalView.cpp TerminalView.h
)
