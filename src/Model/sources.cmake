quill_sources(quillmere_core
  AppLanguage.cpp AppLanguage.h
  Choices.cpp Choices.h
  Config.cpp Config.h
  DropZone.h
  FileKind.cpp FileKind.h
  FileName.cpp FileName.h
  Font.cpp Font.h
  HomeLayout.cpp HomeLayout.h
  SearchNeedle.cpp SearchNeedle.h
  ShortcutKeys.cpp ShortcutKeys.h
  Showcase.cpp Showcase.h
  SystemFont.cpp SystemFont.h
)
