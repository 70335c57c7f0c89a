/*
 * Answers clicks in a centred circle in place of the base's capsule, measured from pixel centres,
 * and connects the click only when an action was given.
 */
#include "Kit/HoverButton.h"

HoverButton::HoverButton(std::function<void()> action, QWidget* parent)
    : IslandButton(Motion::quick, QMarginsF(), parent)
{
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

bool HoverButton::hitButton(const QPoint& pos) const
{
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const double r = hitDiameter() / 2;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}
