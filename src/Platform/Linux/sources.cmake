quill_sources(quillmere_platform
  BusGate.cpp BusGate.h
  CoverFetch.cpp
  DBusNotificationLog.cpp DBusNotificationLog.h
  DBusPowerSources.cpp DBusPowerSources.h
  DBusScreenLock.cpp DBusScreenLock.h
  ForegroundMask.cpp
  HeifImage.cpp
  LogindSleepWatch.cpp LogindSleepWatch.h
  Module.cpp Module.h
  ModuleCalendarStore.cpp ModuleCalendarStore.h
  ModuleCameraSource.cpp
  ModuleEntries.h
  ModuleLoad.cpp ModuleLoad.h
  ModuleLocator.cpp
  ModuleNotificationDatabase.cpp
  ModuleObject.cpp ModuleObject.h
  ModuleSoundServer.cpp ModuleSoundServer.h
  ModuleSystemSounds.cpp
  ModuleWebClient.cpp ModuleWebClient.h
  MprisPlayers.cpp MprisPlayers.h
  PdfPages.cpp
  IcuDateTexts.cpp
  KdeConnectShare.cpp KdeConnectShare.h
  QtScreenInfo.cpp QtScreenInfo.h
  ScreenStore.cpp ScreenStore.h
  VtermEngine.cpp VtermEngine.h
  VtermKeys.cpp VtermKeys.h
  VtermScrollback.cpp VtermScrollback.h
  X11Connection.cpp X11Connection.h
  X11Display.cpp X11Display.h
  X11FrontApp.cpp X11FrontApp.h
  X11GlobalInput.cpp X11GlobalInput.h
  X11GlobalKeys.cpp X11GlobalKeys.h
  X11Pasteboard.cpp X11Pasteboard.h
  X11SelectionReader.cpp X11SelectionReader.h
  X11Reply.h
  X11WindowSystem.cpp X11WindowSystem.h
  SessionBus.cpp
  SystemBus.cpp
  XdgWorkspace.cpp XdgWorkspace.h
)
