quill_sources(quillmere_core
  AppChooser.cpp AppChooser.h
  Shortcuts.cpp Shortcuts.h
  ShortcutsWidget.cpp ShortcutsWidget.h
  StepKnob.cpp StepKnob.h
  TaskRow.cpp TaskRow.h
  TaskTimes.cpp TaskTimes.h
  TasksWidget.cpp TasksWidget.h
  ClipRow.cpp ClipRow.h
  ClipsWidget.cpp ClipsWidget.h
  TrayWidget.cpp TrayWidget.h
)
