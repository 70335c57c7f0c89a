quill_sources(quillmere_core
  Activity.cpp Activity.h
  AppIcons.cpp AppIcons.h
  Battery.cpp Battery.h
  ByteCount.cpp ByteCount.h
  Converter.cpp Converter.h
  Downloads.cpp Downloads.h
  Inbox.cpp Inbox.h
  Shelf.cpp Shelf.h
)
