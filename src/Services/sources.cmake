quill_sources(quillmere_core
  Activity.cpp Activity.h
  Agents.cpp Agents.h
  AppIcons.cpp AppIcons.h
  AppTap.cpp AppTap.h
  AudioOutput.cpp AudioOutput.h
  Agenda.cpp Agenda.h
  Battery.cpp Battery.h
  ByteCount.cpp ByteCount.h
  Clipboard.cpp Clipboard.h
  Camera.cpp Camera.h
  CoverImage.cpp CoverImage.h
  CoverPalette.cpp CoverPalette.h
  Downloads.cpp Downloads.h
  FolderLook.cpp FolderLook.h
  Inbox.cpp Inbox.h
  Media.cpp Media.h
  ScriptedPlayers.cpp ScriptedPlayers.h
  Mixer.cpp Mixer.h
  TapRecord.cpp TapRecord.h
  InternetTime.cpp InternetTime.h
  Poll.cpp Poll.h
  Pomodoro.cpp Pomodoro.h
  Pulse.cpp Pulse.h
  LogLine.cpp LogLine.h
  Usage.cpp Usage.h
  UsageCount.h
  UsageLedger.cpp UsageLedger.h
  Converter.cpp Converter.h
  Downloads.cpp Downloads.h
  FolderLook.cpp FolderLook.h
  Inbox.cpp Inbox.h
  Shelf.cpp Shelf.h
  Shell.cpp Shell.h ShellProblem.cpp ShellProblem.h ShellView.h
  TaskFile.cpp TaskFile.h
  Tasks.cpp Tasks.h
  TermTheme.cpp TermTheme.h
  Weather.cpp Weather.h
)
