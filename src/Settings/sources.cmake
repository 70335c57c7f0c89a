quill_sources(quillmere_core
  SettingsWindow.cpp SettingsWindow.h
)
