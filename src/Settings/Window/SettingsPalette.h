#pragma once

#include <QColor>

// The settings window's colours, which follow the desktop's dark or light appearance. Qt has no
// colour-scheme query, so the appearance is read from the application palette's window colour;
// views read these while painting and repaint on a palette change.
namespace SettingsPalette {

bool dark();
// Pure forms of the three greys, for a given appearance.
QColor accent(bool dark);
QColor card(bool dark);
QColor ground(bool dark);

inline QColor accent() { return accent(dark()); }
inline QColor card() { return card(dark()); }
inline QColor ground() { return ground(dark()); }
// The primary label colour (black in light appearance, white in dark) at an opacity.
QColor primary(double opacity = 1);
// The secondary and tertiary text levels.
QColor secondary();
QColor tertiary();

} // namespace SettingsPalette
