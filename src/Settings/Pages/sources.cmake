# One view per settings topic, and what the pages share.
quill_sources(quillmere_core
  AboutPage.cpp AboutPage.h
  AgentsPage.cpp AgentsPage.h
  AppearancePage.cpp AppearancePage.h
  BehaviorPage.cpp BehaviorPage.h
  CalendarPage.cpp CalendarPage.h
  ClipboardPage.cpp ClipboardPage.h
  DisplaysPage.cpp DisplaysPage.h
  DownloadsPage.cpp DownloadsPage.h
  GeneralPage.cpp GeneralPage.h
  HomePage.cpp HomePage.h
  HotkeysPage.cpp HotkeysPage.h
  LivePage.cpp LivePage.h
  MusicPage.cpp MusicPage.h
  NotificationsPage.cpp NotificationsPage.h
  PageActions.cpp PageActions.h
  PageColumn.cpp PageColumn.h
  PermissionsPage.cpp PermissionsPage.h
  TerminalPage.cpp TerminalPage.h
  TrayPage.cpp TrayPage.h
)
