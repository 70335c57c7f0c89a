/*
 * Draws a round icon button from a single hover value. look() turns that value into opacities and
 * a scale, and paintEvent() puts the disc down first and the glyph over it, both centred in the
 * same square frame.
 */
#include "Kit/GlyphButton.h"

#include "Kit/Sign.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

GlyphButton::GlyphButton(Glyph glyph, double size, bool dim, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), glyph_(glyph), size_(size), dim_(dim)
{
    setFixedSize(sizeHint());
}

void GlyphButton::setGlyph(Glyph glyph)
{
    if (glyph_ == glyph)
        return;
    glyph_ = glyph;
    update();
}

GlyphButton::Look GlyphButton::look(bool dim, double hover)
{
    // The hover spring overshoots: the scale may follow it, an opacity stays within 0...1.
    const auto opacity = [](double value) { return std::clamp(value, 0.0, 1.0); };
    // A hover of 1.1 gives a disc scale of 1.04, while a dim glyph's opacity of 1.04 is cut to 1.
    return {dim ? opacity(0.6 + 0.4 * hover) : 1.0, opacity(0.14 * hover), 0.6 + 0.4 * hover};
}

QSize GlyphButton::sizeHint() const
{
    // Rounded up so that a fractional size is not cropped: 15.5 gives 29.5, hence 30.
    const int side = int(std::ceil(size_ + padding));
    return {side, side};
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    const Look l = look(dim_, hover());
    const QPointF centre = QRectF(rect()).center();
    const double frame = size_ + padding;
    const QRectF label(centre - QPointF(frame, frame) / 2, QSizeF(frame, frame));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Comes before the drawing, so that disc and glyph dip together.
    dip().apply(painter, label);
    if (l.discOpacity > 0) {
        const double disc = frame * l.discScale;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(l.discOpacity)));
        painter.drawEllipse(centre, disc / 2, disc / 2);
    }
    Sign::paint(painter, glyph_, size_, label, QColor::fromRgbF(1, 1, 1, float(l.glyphOpacity)));
}
