quill_sources(quillmere_platform
  AppIds.cpp AppIds.h
  AppTable.cpp AppTable.h
  AudioWatch.cpp AudioWatch.h ServerAudioWatch.h
  BinaryPropertyList.cpp BinaryPropertyList.h
  CalendarStore.h
  CameraSource.cpp CameraSource.h
  ChildExitWatch.cpp ChildExitWatch.h
  ChildTie.cpp ChildTie.h
  Clock.cpp Clock.h
  CoverFetch.h
  CurrentFolderUrl.cpp CurrentFolderUrl.h
  DataFolder.cpp DataFolder.h
  DateTexts.h
  Defaults.cpp Defaults.h
  RegularFile.cpp RegularFile.h
  WholeFile.cpp WholeFile.h
  DesktopEntry.cpp DesktopEntry.h
  DisplayReach.h
  FolderWatch.cpp FolderWatch.h
  ForegroundMask.h
  FrontApp.h
  GlobalInput.h
  GlobalKeys.h
  Haptics.cpp Haptics.h
  HostLoad.cpp HostLoad.h
  HeifImage.h
  InstalledEntries.cpp InstalledEntries.h
  LastingQueue.cpp LastingQueue.h
  Installable.h
  Locator.h
  LocalPath.cpp LocalPath.h
  LogFiles.cpp LogFiles.h
  MediaInput.cpp MediaInput.h
  MimeDefaults.cpp MimeDefaults.h
  ProcessTable.cpp ProcessTable.h
  RunningApps.h
  RunningPlayers.h
  LoginItem.cpp LoginItem.h
  NoticeText.cpp NoticeText.h
  NotificationDatabase.h
  NotificationLog.h
  OutputFile.cpp OutputFile.h
  Pasteboard.cpp Pasteboard.h
  PdfPages.h
  PlayerScript.cpp PlayerScript.h
  PrivateFolder.cpp PrivateFolder.h
  PowerSources.h
  Scheduler.cpp Scheduler.h
  ScratchFolder.cpp ScratchFolder.h
  ScreenInfo.cpp ScreenInfo.h
  ScreenLock.h
  ShareService.cpp ShareService.h
  ScriptHost.cpp ScriptHost.h
  SessionBus.h
  SystemBus.h
  SingleInstance.cpp SingleInstance.h
  SleepWatch.h
  SoundServer.cpp SoundServer.h
  SystemSounds.cpp SystemSounds.h
  TerminalEngine.h
  TerminalProcess.cpp TerminalProcess.h
  TerminalReader.cpp TerminalReader.h
  ToolChild.cpp ToolChild.h
  ToolWatch.cpp ToolWatch.h
  UnixSignals.cpp UnixSignals.h
  WakeSignal.cpp WakeSignal.h
  WindowList.cpp WindowList.h
  WebClient.h
  WindowSystem.h
  Workspace.h
  WriteBehind.cpp WriteBehind.h
)
