#include "Motion/Slices.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QList<QRect> Slices::rows(const QRect& area, double ratio)
{
    if (area.isEmpty())
        return {};
    if (ratio < 1 || ratio != std::floor(ratio))
        return {area};
    const int step = int(95 / ratio);
    QList<QRect> slices;
    for (int top = area.top(); top <= area.bottom(); top += step)
        slices.append(QRect(area.left(), top, area.width(), std::min(step, area.bottom() + 1 - top)));
    return slices;
}

QList<QRect> Slices::rows(const QRect& area, const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.dy() != std::round(device.dy()))
        return area.isEmpty() ? QList<QRect>{} : QList<QRect>{area};
    return rows(area, device.m22());
}
