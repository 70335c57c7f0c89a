/*
 * Draws a round close button and limits its clicks to the painted disc; a click runs the callback
 * given at construction.
 */
#include "Sections/Tray/XmarkButton.h"

#include "Kit/Symbols.h"

#include <QPainter>

#include <cmath>

XmarkButton::XmarkButton(double side, double symbolSize, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbolSize_(symbolSize)
{
    // A fractional side rounds up to whole pixels: 17.2 gives an 18 pixel square.
    setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

bool XmarkButton::hitButton(const QPoint& pos) const
{
    // Measures from the middle of the pixel, which keeps the test symmetric: in an 18 pixel
    // square, pixels 0 and 17 both lie 8.5 from the centre.
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const double r = width() / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void XmarkButton::paintEvent(QPaintEvent*)
{
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip_.apply(painter, box);
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.12f));
    painter.drawEllipse(box);
    const double side = Symbols::side(symbolSize_);
    Symbols::paint(painter, QStringLiteral("xmark"), QRectF(box.center() - QPointF(side, side) / 2, QSizeF(side, side)),
        QColor::fromRgbF(1, 1, 1, 0.75f), {QFont::Black});
}
