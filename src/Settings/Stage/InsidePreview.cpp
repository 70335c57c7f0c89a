/*
 * Paints a tiny menu row by laying one group of symbols from the left edge of the box and another
 * from the right edge inwards. Sizes and gaps are fixed, so extra width goes into the space
 * between the groups, and both are centred on the box's middle line.
 */
#include "Settings/Stage/InsidePreview.h"

#include "Kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// `left` is the symbol's left edge but `middle` is its vertical centre, so callers can share one
// centre line.
void symbol(QPainter& painter, const char* name, double left, double middle, double opacity)
{
    const double side = Symbols::side(6);
    Symbols::paint(painter, QString::fromLatin1(name), QRectF(left, middle - side / 2, side, side), white(opacity),
        {QFont::DemiBold});
}

} // namespace

void InsidePreview::paint(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = box.center().y();
    const double side = Symbols::side(6);
    // The chip is 13 by 10 with a corner radius of 5, half its height, which rounds its ends
    // fully.
    const QRectF chip(box.left(), middle - 5, 13, 10);
    QPainterPath shape;
    shape.addRoundedRect(chip, 5, 5);
    painter.fillPath(shape, white(0.22));
    symbol(painter, "house.fill", chip.center().x() - side / 2, middle, 1);
    double x = chip.right() + 4;
    symbol(painter, "music.note", x, middle, 0.6);
    x += side + 4;
    symbol(painter, "calendar", x, middle, 0.6);
    // The first symbol ends at the box's right edge; the next is placed one symbol and a gap of 4
    // further left.
    double right = box.right() - side;
    symbol(painter, "gearshape.fill", right, middle, 0.45);
    right -= side + 4;
    symbol(painter, "square.grid.2x2.fill", right, middle, 0.45);
    painter.restore();
}
