/*
 * Paints a round play or pause button whose disc brightens and grows with the hover value from
 * HoverButton. The widget's fixed size leaves room for that growth, and the disc and glyph are
 * drawn under one shared transform, so they scale together.
 */
#include "Kit/RoundPlay.h"

#include "Kit/Sign.h"
#include "Motion/Slices.h"

#include <QPainter>

#include <cmath>

RoundPlay::RoundPlay(bool playing, double size, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), playing_(playing), size_(size)
{
    setFixedSize(sizeHint());
}

// A diameter of 40 grows to 42.4, which rounds up to 43; the 2 extra pixels leave one on each side
// for the smooth edge, making 45.
int RoundPlay::widgetSide(double size) { return int(std::ceil(size * hoverScale)) + 2; }

QSize RoundPlay::sizeHint() const { return {widgetSide(size_), widgetSide(size_)}; }

void RoundPlay::setPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    update();
}

void RoundPlay::paintEvent(QPaintEvent*)
{
    const double h = hover();
    const QPointF centre = QRectF(rect()).center();
    const QRectF label(centre - QPointF(size_, size_) / 2, QSizeF(size_, size_));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both scales keep the centre of `label` in place, so they multiply and the button never
    // shifts: a dip to 0.84 at full hover gives about 0.89.
    dip().apply(painter, label);
    const double grow = 1 + (hoverScale - 1) * h;
    painter.translate(centre);
    painter.scale(grow, grow);
    painter.translate(-centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(0.2 + 0.1 * h)));
    // Slice by slice, blended on this thread (see Slices): the disc is drawn again with every
    // frame of the player's light behind it.
    Slices::paint(painter, label, Slices::roundRows, [&] { painter.drawEllipse(label); });
    Sign::paint(painter, playing_ ? Glyph::pause : Glyph::play, size_ * 0.5, label, Qt::white);
}
