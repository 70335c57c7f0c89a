quill_sources(quillmere_core
  Activity.cpp Activity.h
  AppIcons.cpp AppIcons.h
  Battery.cpp Battery.h
  ByteCount.cpp ByteCount.h
  Downloads.cpp Downloads.h
  Inbox.cpp Inbox.h
  Shell.cpp Shell.h ShellView.h
  TermTheme.cpp TermTheme.h
)
