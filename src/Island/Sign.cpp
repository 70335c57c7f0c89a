/*
 * Draws a glyph as a vector path, filled or stroked as the glyph asks. The widget's own painting
 * goes through the static paint(), which can also draw into another painter. The setters return
 * early on an equal value, which spares a repaint.
 */
#include "Island/Sign.h"

#include "Island/GlyphShape.h"

#include <QPainter>

#include <cmath>

Sign::Sign(Glyph glyph, double size, QWidget* parent) : QWidget(parent), glyph_(glyph), size_(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

void Sign::setGlyph(Glyph glyph)
{
    if (glyph_ == glyph)
        return;
    glyph_ = glyph;
    update();
}

void Sign::setSize(double size)
{
    if (size_ == size)
        return;
    size_ = size;
    // The size is fixed, so it has to be set again to follow the hint.
    setFixedSize(sizeHint());
    update();
}

void Sign::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

QSize Sign::sizeHint() const
{
    // Rounded up so that a fractional size is not cut off: 15.5 gives 16.
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void Sign::paint(QPainter& painter, Glyph glyph, double size, const QRectF& frame, const QColor& color)
{
    // Centred but not fitted: size 15 in a 30 × 24 frame at zero starts at (7.5, 4.5), and a
    // larger size would reach past the frame.
    const QRectF square(frame.center().x() - size / 2, frame.center().y() - size / 2, size, size);
    const QPainterPath path = GlyphShape{glyph}.path(square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (Glyphs::filled(glyph)) {
        painter.fillPath(path, color);
    } else {
        QPen pen(color, strokeWidth(size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    }
    painter.restore();
}

void Sign::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, glyph_, size_, rect(), color_);
}
