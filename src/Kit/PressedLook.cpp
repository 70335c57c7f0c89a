#include "Kit/PressedLook.h"

#include <QAbstractButton>
#include <QPainter>

PressedLook::PressedLook(QAbstractButton* button) : scale_(button, 1.0)
{
    // Pressed and released also follow the pointer sliding off a held button and back.
    QObject::connect(button, &QAbstractButton::pressed, button,
        [this] { withAnimation(Motion::quick, [&] { scale_.set(pressedScale); }); });
    QObject::connect(button, &QAbstractButton::released, button,
        [this] { withAnimation(Motion::quick, [&] { scale_.set(1.0); }); });
}

void PressedLook::apply(QPainter& painter, const QRectF& label) const
{
    const double s = scale();
    const QPointF centre = label.center();
    painter.translate(centre);
    painter.scale(s, s);
    painter.translate(-centre);
}
