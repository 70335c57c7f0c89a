quill_sources(quillmere_core
  AfterIslands.cpp AfterIslands.h
  AppDelegate.cpp AppDelegate.h
  Hotkeys.cpp Hotkeys.h
  Installer.cpp Installer.h
  MenuBarItem.cpp MenuBarItem.h
  MoveView.cpp MoveView.h
  SamplePdf.cpp SamplePdf.h
  SectionMaker.cpp SectionMaker.h
  ShowcaseDesktop.cpp ShowcaseDesktop.h
  ShowcaseRun.cpp ShowcaseRun.h
  ShowcaseScreen.cpp ShowcaseScreen.h
)
