quill_sources(quillmere_core
  CoverButton.cpp CoverButton.h
  MusicLaunchers.cpp MusicLaunchers.h
  MusicView.cpp MusicView.h
  PlayerBinding.cpp PlayerBinding.h
  PlayerFront.cpp PlayerFront.h
  SeekBar.cpp SeekBar.h
  SoundButton.cpp SoundButton.h
)
