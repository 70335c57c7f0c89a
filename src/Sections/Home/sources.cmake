quill_sources(quillmere_core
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
)
