#include "Sections/Clipboard/ClipButton.h"

#include <QPainterPath>

ClipButton::ClipButton(double radius, QWidget* parent) : QAbstractButton(parent), radius_(radius)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

bool ClipButton::hitButton(const QPoint& pos) const
{
    const double r = std::min(radius_, std::min(width(), height()) / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), r, r);
    return shape.contains(pos);
}

void ClipButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hover_ = true;
    hoverChanged();
    update();
}

void ClipButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hover_ = false;
    hoverChanged();
    update();
}
