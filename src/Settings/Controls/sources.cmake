# The settings kit: switches, pickers, sliders, rows, cards, steppers, notes and labels.
quill_sources(quillmere_core
  BetaBadge.cpp BetaBadge.h
  ButtonNote.cpp ButtonNote.h
  ChoiceCard.cpp ChoiceCard.h
  DisplayCard.cpp DisplayCard.h
  Flag.cpp Flag.h
  IconTile.cpp IconTile.h
  InfoDot.cpp InfoDot.h
  LabelFit.cpp LabelFit.h
  LanguageChip.cpp LanguageChip.h
  MinuteStepper.cpp MinuteStepper.h
  PageTitle.cpp PageTitle.h
  PillSwitch.cpp PillSwitch.h
  PlateButton.cpp PlateButton.h
  PrivacyBanner.cpp PrivacyBanner.h
  SegmentedPicker.cpp SegmentedPicker.h
  SettingsCard.cpp SettingsCard.h
  SettingsRow.cpp SettingsRow.h
  SettingsSlider.cpp SettingsSlider.h
  SizeRow.cpp SizeRow.h
  SliderControl.cpp SliderControl.h
  StatusLabel.cpp StatusLabel.h
  SwitchRow.cpp SwitchRow.h
  TextLabel.cpp TextLabel.h
)
