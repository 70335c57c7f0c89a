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
  EditGallery.cpp EditGallery.h
  GalleryCard.cpp GalleryCard.h
  HomeRow.cpp HomeRow.h
  HomeView.cpp HomeView.h
  NotesWidget.cpp NotesWidget.h
  RowDrag.cpp RowDrag.h
  VolumeWidget.cpp VolumeWidget.h
  WidgetBody.cpp WidgetBody.h
  WidgetSlot.cpp WidgetSlot.h
  WidgetTopic.cpp WidgetTopic.h
  MirrorWidget.cpp MirrorWidget.h
  WeatherFace.cpp WeatherFace.h
  WeatherWidget.cpp WeatherWidget.h
)
