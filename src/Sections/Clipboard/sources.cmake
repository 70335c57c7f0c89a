quill_sources(quillmere_core
  ClipButton.cpp ClipButton.h
  ClipCard.cpp ClipCard.h
  ClipLine.cpp ClipLine.h
  ClipStrip.cpp ClipStrip.h
  ClipStripView.cpp ClipStripView.h
  ClipText.cpp ClipText.h
  ClipboardView.cpp ClipboardView.h
  KindChip.cpp KindChip.h
  ModeButton.cpp ModeButton.h
  RemoveButton.cpp RemoveButton.h
  SearchField.cpp SearchField.h
  StripCard.cpp StripCard.h
)
