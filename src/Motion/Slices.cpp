#include "Motion/Slices.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QList<QRect> Slices::cut(const QRect& pixels, int rows)
{
    const int step = std::max(rows, 1);
    QList<QRect> slices;
    for (int top = pixels.top(); top <= pixels.bottom(); top += step)
        slices.append(QRect(pixels.left(), top, pixels.width(), std::min(step, pixels.bottom() + 1 - top)));
    return slices;
}

QList<QRect> Slices::rows(const QRect& area, double ratio)
{
    if (area.isEmpty())
        return {};
    if (ratio < 1 || ratio != std::floor(ratio))
        return {area};
    return cut(area, int(plainRows / ratio));
}

QList<QRect> Slices::rows(const QRect& area, const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.dy() != std::round(device.dy()))
        return area.isEmpty() ? QList<QRect>{} : QList<QRect>{area};
    return rows(area, device.m22());
}

void Slices::paint(QPainter& painter, const QRectF& area, int rows, const std::function<void()>& draw)
{
    const QTransform device = painter.deviceTransform();
    const double ratio = device.m11();
    if (device.type() > QTransform::TxScale || device.m22() != ratio || ratio <= 0
        || device.dx() != std::round(device.dx()) || device.dy() != std::round(device.dy())) {
        draw();
        return;
    }
    // The clip is set in device pixels, shifted by the device transform's whole offset.
    const QPoint offset(int(device.dx()), int(device.dy()));
    const QTransform world = painter.worldTransform();
    for (const QRect& slice : cut(device.mapRect(area).toAlignedRect(), rows)) {
        painter.save();
        painter.scale(1 / ratio, 1 / ratio);
        painter.setClipRect(slice.translated(-offset), Qt::IntersectClip);
        painter.setWorldTransform(world);
        draw();
        painter.restore();
    }
}
