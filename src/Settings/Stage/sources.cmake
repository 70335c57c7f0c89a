# The stage above the pages: its backdrop, demonstrations, miniatures and previews.
quill_sources(quillmere_core
  AppearanceDemo.cpp AppearanceDemo.h
  BehaviorDemo.cpp BehaviorDemo.h
  HotkeysDemo.cpp HotkeysDemo.h
  InsidePreview.cpp InsidePreview.h
  IslandPicture.cpp IslandPicture.h
  LiveDemo.cpp LiveDemo.h
  MiniHome.cpp MiniHome.h
  NoticeDemo.cpp NoticeDemo.h
  RealPane.cpp RealPane.h
  SettingsStage.cpp SettingsStage.h
  StageBackdrop.cpp StageBackdrop.h
  StageDemo.cpp StageDemo.h
  StageMiniatures.cpp StageMiniatures.h
  StageState.cpp StageState.h
  StageTransition.cpp StageTransition.h
  StylePreviews.cpp StylePreviews.h
  TerminalDemo.cpp TerminalDemo.h
)
