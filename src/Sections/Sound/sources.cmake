quill_sources(quillmere_core
  AppVolumeRow.cpp AppVolumeRow.h
  LevelSlider.cpp LevelSlider.h
  OutputRow.cpp OutputRow.h
  ResetButton.cpp ResetButton.h
  SoundPanel.cpp SoundPanel.h
)
