/*
 * Turns pointer events into one hovered flag and an animated share, both judged by the same circle
 * as clicks. Enter and move test the point with hitButton(), and setHovered() starts an animation
 * only when the answer changes.
 */
#include "Island/HoverButton.h"

#include <QMouseEvent>

HoverButton::HoverButton(std::function<void()> action, QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

bool HoverButton::hitButton(const QPoint& pos) const
{
    // Half a pixel is added to test the pixel's centre: in a widget 20 wide, columns 9 and 10 lie
    // 0.5 to either side of the middle.
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const double r = hitDiameter() / 2;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void HoverButton::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void HoverButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void HoverButton::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    withAnimation(Motion::quick, [&] { hover_.set(hovered ? 1.0 : 0.0); });
}
