/*
 * Turns pointer events into one hovered flag and an animated share. Enter and move both ask the
 * virtual hitButton(), so a subclass's shape decides hover as well as clicks, while leave clears
 * the flag whatever the position. setHovered() acts on changes only, and follow() passes the
 * share's motion on as frameChanged().
 */
#include "Kit/IslandButton.h"

#include <QMouseEvent>

IslandButton::IslandButton(Curve hoverCurve, QMarginsF room, QWidget* parent)
    : QAbstractButton(parent), hoverCurve_(hoverCurve), room_(room)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    follow(hover_);
}

QRectF IslandButton::frame() const { return QRectF(rect()).marginsRemoved(room_); }

bool IslandButton::hitButton(const QPoint& pos) const
{
    const QRectF box = frame();
    const QPointF p = QPointF(pos) + QPointF(0.5, 0.5);
    if (!box.contains(p))
        return false;
    // Inside the capsule: within half the height of the line through its middle.
    const double r = std::min(box.width(), box.height()) / 2;
    // For a 40 × 20 box at the origin r is 10, so x is held to 10..30 and y to 10: the point (2.5,
    // 2.5) lies 10.6 from (10, 10) and misses.
    const double x = std::clamp(p.x(), box.left() + r, box.right() - r);
    const double y = std::clamp(p.y(), box.top() + r, box.bottom() - r);
    const QPointF d = p - QPointF(x, y);
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void IslandButton::enterEvent(QEnterEvent* event)
{
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void IslandButton::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void IslandButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void IslandButton::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    withAnimation(hoverCurve_, [&] { hover_.set(hovered ? 1.0 : 0.0); });
    Q_EMIT hoverChanged();
}
