# The Home row's widgets and their parts.
quill_sources(quillmere_core
  AppChooser.cpp AppChooser.h
  AreaGraph.cpp AreaGraph.h
  ClipRow.cpp ClipRow.h
  ClipsWidget.cpp ClipsWidget.h
  HoldButton.cpp HoldButton.h
  MirrorWidget.cpp MirrorWidget.h
  NotesWidget.cpp NotesWidget.h
  PlayerWidget.cpp PlayerWidget.h
  PulseWidget.cpp PulseWidget.h
  Shortcuts.cpp Shortcuts.h
  ShortcutsWidget.cpp ShortcutsWidget.h
  TaskRow.cpp TaskRow.h
  TaskTimes.cpp TaskTimes.h
  TasksWidget.cpp TasksWidget.h
  TimerTab.cpp TimerTab.h
  TimerWidget.cpp TimerWidget.h
  TrayWidget.cpp TrayWidget.h
  UsageWidget.cpp UsageWidget.h
  VolumeWidget.cpp VolumeWidget.h
  WeatherFace.cpp WeatherFace.h
  WeatherWidget.cpp WeatherWidget.h
  WeekWidget.cpp WeekWidget.h
)
