quill_sources(quillmere_core
  Activity.cpp Activity.h
  AppIcons.cpp AppIcons.h
  Agenda.cpp Agenda.h
  Battery.cpp Battery.h
  ByteCount.cpp ByteCount.h
  Downloads.cpp Downloads.h
  Inbox.cpp Inbox.h
)
