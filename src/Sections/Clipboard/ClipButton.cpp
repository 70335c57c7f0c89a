/*
 * Turns clicks, hovering and placing into the shared behaviour of the clipboard's buttons.
 * Position and hover share are animated values; a change of spot_ moves the widget itself.
 */
#include "Sections/Clipboard/ClipButton.h"

#include <QPainterPath>

ClipButton::ClipButton(double radius, QWidget* parent, Curve hoverCurve)
    : QAbstractButton(parent), radius_(radius), hoverCurve_(hoverCurve)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    spot_.onChange([this] { move(spot_.value().toPoint()); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

void ClipButton::placeAt(QPoint spot)
{
    if (!placed_) {
        placed_ = true;
        // The first spot is taken without animation, so a new view does not slide in from
        // elsewhere.
        spot_.snap(spot);
        return;
    }
    spot_.set(spot);
}

bool ClipButton::hitButton(const QPoint& pos) const
{
    // Limits the radius to half the shorter side: 16 on a height of 20 becomes 10.
    const double r = std::min(radius_, std::min(width(), height()) / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), r, r);
    return shape.contains(pos);
}

void ClipButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHover(true);
}

void ClipButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHover(false);
}

void ClipButton::setHover(bool hover)
{
    hover_ = hover;
    withAnimation(hoverCurve_, [&] {
        hoverShare_.set(hover ? 1.0 : 0.0);
        // Called inside the animation, so what a subclass changes here can follow the same curve.
        hoverChanged();
    });
    update();
}
