quill_sources(quillmere_core
  ConvertPicker.cpp ConvertPicker.h
  DropAction.cpp DropAction.h
  DropWell.cpp DropWell.h
  DropZonesView.cpp DropZonesView.h
  FileChooser.cpp FileChooser.h
  FileDrag.cpp FileDrag.h
  FileTile.cpp FileTile.h
  FittedTitle.cpp FittedTitle.h
  FormatTile.cpp FormatTile.h
  NearTiles.h
  Pocket.cpp Pocket.h
  PocketTile.cpp PocketTile.h
  PocketView.cpp PocketView.h
  RemoveDot.cpp RemoveDot.h
  ShakeRule.cpp ShakeRule.h
  TrayAction.cpp TrayAction.h
  TraySummary.cpp TraySummary.h
  TrayView.cpp TrayView.h
  XmarkButton.cpp XmarkButton.h
)
