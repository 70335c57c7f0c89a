#pragma once

#include <QString>

class QColor;
class QFont;
class QLabel;
class QWidget;

// The settings window's labels: plain text (a title or a name from outside never reads as
// markup) in a font and a colour.
namespace TextLabel {

QLabel* make(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// Sets the label's text colour.
void tint(QLabel* label, const QColor& color);

} // namespace TextLabel
