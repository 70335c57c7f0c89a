# The row: its view, slots, drag, edit gallery and cards, and the widgets' bodies.
quill_sources(quillmere_core
  BodyPicture.cpp BodyPicture.h
  EditGallery.cpp EditGallery.h
  GalleryCard.cpp GalleryCard.h
  HomeRow.cpp HomeRow.h
  HomeView.cpp HomeView.h
  Leave.cpp Leave.h
  RowDrag.cpp RowDrag.h
  WidgetBody.cpp WidgetBody.h
  WidgetSlot.cpp WidgetSlot.h
  WidgetTopic.cpp WidgetTopic.h
)
include(${CMAKE_CURRENT_LIST_DIR}/Widgets/sources.cmake)
