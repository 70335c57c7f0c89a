quill_sources(quillmere_platform
  BinaryPropertyList.cpp BinaryPropertyList.h
  CalendarStore.h
  ChildExitWatch.cpp ChildExitWatch.h
  Clock.cpp Clock.h
  CurrentFolderUrl.cpp CurrentFolderUrl.h
  DateTexts.h
  Defaults.cpp Defaults.h
  DesktopEntry.cpp DesktopEntry.h
  FrontApp.h
  GlobalInput.h
  GlobalKeys.h
  Haptics.cpp Haptics.h
  Installable.h
  LoginItem.cpp LoginItem.h
  NoticeText.cpp NoticeText.h
  NotificationDatabase.h
  NotificationLog.h
  PowerSources.h
  Scheduler.cpp Scheduler.h
  ScreenInfo.cpp ScreenInfo.h
  ScreenLock.h
  SingleInstance.cpp SingleInstance.h
  TerminalEngine.h
  TerminalProcess.cpp TerminalProcess.h
  UnixSignals.cpp UnixSignals.h
  WindowList.cpp WindowList.h
  WindowSystem.h
  Workspace.h
)
