quill_sources(quillmere_core
  MirrorWidget.cpp MirrorWidget.h
  WeatherFace.cpp WeatherFace.h
  WeatherWidget.cpp WeatherWidget.h
)
