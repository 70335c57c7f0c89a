#include "App/ShowcaseDesktop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <array>

namespace {

struct Light {
    QColor color;
    QPointF centre;
};

} // namespace

void ShowcaseDesktop::paint(QPainter& painter, const QRectF& frame)
{
    QLinearGradient ground(frame.topLeft(), frame.bottomRight());
    ground.setColorAt(0, QColor::fromRgbF(0.11, 0.07, 0.21));
    ground.setColorAt(1, QColor::fromRgbF(0.05, 0.1, 0.23));
    painter.fillRect(frame, ground);

    const std::array<Light, 4> lights{{
        {QColor::fromRgbF(0.94, 0.54, 0.29), {0.1, 0.15}},
        {QColor::fromRgbF(0.31, 0.39, 0.91), {0.88, 0.1}},
        {QColor::fromRgbF(0.85, 0.25, 0.44), {0.72, 1.0}},
        {QColor::fromRgbF(0.1, 0.66, 0.6), {0.22, 1.0}},
    }};
    // Each light is an ellipse of the frame's proportions, fading out at 0.6 of its size: drawn
    // as a circle in unit coordinates stretched over the frame.
    painter.save();
    painter.translate(frame.topLeft());
    painter.scale(frame.width(), frame.height());
    for (const Light& light : lights) {
        QRadialGradient spot(light.centre, 0.6);
        QColor clear = light.color;
        clear.setAlphaF(0);
        spot.setColorAt(0, light.color);
        spot.setColorAt(1, clear);
        painter.fillRect(QRectF(0, 0, 1, 1), spot);
    }
    painter.restore();
}
