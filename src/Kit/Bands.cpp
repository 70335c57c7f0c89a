/*
 * Splits a drawing into horizontal strips of device pixels and repeats the whole drawing once
 * under each strip's clip. The callback must therefore paint the same thing on every call.
 */
#include "Kit/Bands.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QList<QRect> Bands::rows(const QRect& pixels, int rows)
{
    // At least one row a step, or the loop would never end. Forty pixel rows in steps of 16 give
    // bands of 16, 16 and 8.
    const int step = std::max(rows, 1);
    QList<QRect> bands;
    for (int top = pixels.top(); top <= pixels.bottom(); top += step)
        bands.append(QRect(pixels.left(), top, pixels.width(), std::min(step, pixels.bottom() + 1 - top)));
    return bands;
}

void Bands::paint(QPainter& painter, const QRectF& area, int rows, const std::function<void()>& draw)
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
    for (const QRect& band : Bands::rows(device.mapRect(area).toAlignedRect(), rows)) {
        painter.save();
        // Undoing the scale makes one unit a device pixel for the clip; the clip stays in place
        // when the caller's transform returns for the drawing.
        painter.scale(1 / ratio, 1 / ratio);
        painter.setClipRect(band.translated(-offset), Qt::IntersectClip);
        painter.setWorldTransform(world);
        draw();
        painter.restore();
    }
}
