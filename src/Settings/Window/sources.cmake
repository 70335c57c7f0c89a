# The settings window: its frame, root (sidebar, search, history, bar), the page list and its views, and the colours.
quill_sources(quillmere_core
  PageList.cpp PageList.h
  PageViews.cpp PageViews.h
  SettingsNav.cpp SettingsNav.h
  SettingsPage.cpp SettingsPage.h
  SettingsPalette.cpp SettingsPalette.h
  SettingsRoot.cpp SettingsRoot.h
  SettingsWindow.cpp SettingsWindow.h
  SidebarMaterial.cpp SidebarMaterial.h
  SidebarRow.cpp SidebarRow.h
)
