quill_sources(quillmere_core
  AlarmRow.cpp AlarmRow.h
  CarriedWidget.cpp CarriedWidget.h
  ClosedView.cpp ClosedView.h
  CornerButton.cpp CornerButton.h
  CornerButtons.cpp CornerButtons.h
  DotLabel.cpp DotLabel.h
  DragKinds.cpp DragKinds.h
  DropCatcher.cpp DropCatcher.h
  DropSurface.cpp DropSurface.h
  EditBackdrop.cpp EditBackdrop.h
  InsideBar.cpp InsideBar.h
  IslandFeed.h
  IslandHands.cpp IslandHands.h
  IslandWindow.cpp IslandWindow.h
  Live.cpp Live.h
  LockScreen.cpp LockScreen.h
  LockWatch.cpp LockWatch.h
  NotchController.cpp NotchController.h
  NotchGeometry.cpp NotchGeometry.h
  NotchManager.cpp NotchManager.h
  NotchPanel.cpp NotchPanel.h
  NotchRoot.cpp NotchRoot.h
  NotchShape.cpp NotchShape.h
  NotchState.cpp NotchState.h
  NoticeRow.cpp NoticeRow.h
  OpenView.cpp OpenView.h
  PaneIcons.cpp PaneIcons.h
  PaneLabel.cpp PaneLabel.h
  PaneMenu.cpp PaneMenu.h
  PaneTab.cpp PaneTab.h
  PeekButton.cpp PeekButton.h
  ScrollEvent.cpp ScrollEvent.h
  SectionViews.cpp SectionViews.h
  SiriOrb.cpp SiriOrb.h
  SiriWatch.cpp SiriWatch.h
  TrayBadge.cpp TrayBadge.h
)
