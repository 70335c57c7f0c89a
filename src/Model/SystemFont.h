#pragma once

#include <QFont>

// The settings window's texts use the desktop's own font at a size in logical pixels (which may
// be fractional, such as 12.5).
namespace SystemFont {

QFont of(double size, QFont::Weight weight = QFont::Normal);
QFont monospaced(double size, QFont::Weight weight = QFont::Normal);

} // namespace SystemFont
