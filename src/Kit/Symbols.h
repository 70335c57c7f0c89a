#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QStringList>

class QPainter;

// The system symbols the views name ("play.fill", "bolt.fill", "speaker.wave.3.fill"), drawn with
// glyphs of the Material Icons font. The name stays the key the code passes around; a name the
// table does not know draws a crossed box, so a missing entry shows instead of vanishing.
// Outlines are built once per name and weight and kept; use from the main thread.
namespace Symbols {

struct Look {
    // Heavier weights thicken the outline, as the system's symbols do.
    QFont::Weight weight = QFont::Normal;
    // For symbols drawn in levels (the speaker waves), 0...1: the levels above it are dimmed.
    double variableValue = 1;
    // Weather symbols keep their own sun, rain and lightning colours; the rest takes `color`.
    bool multicolor = false;
};

bool has(const QString& name);
// Every name of the table, sorted.
QStringList names();

// Draws the symbol on a square of the box's shorter side, centred in `box`.
void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
    const Look& look = {});
QPixmap pixmap(const QString& name, double side, const QColor& color, double devicePixelRatio,
    const Look& look = {});

// The square a symbol takes when a view asks for it at a font size, so that its ink stands
// about as tall as text of that size.
inline double side(double fontSize) { return fontSize * 1.2; }

// Whether the symbol's glyphs are all in the installed font (false draws the crossed box).
bool drawable(const QString& name);

}
