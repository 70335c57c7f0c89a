/*
 * Splits areas into horizontal bands that meet without overlapping, so no row is painted twice.
 * Both painter-based functions first ask DevicePixels for a scale and fall back to one whole piece
 * without it.
 */
#include "Motion/Slices.h"

#include "Motion/DevicePixels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QList<QRect> Slices::cut(const QRect& pixels, int rows)
{
    const int step = std::max(rows, 1);
    QList<QRect> slices;
    // The last slice takes the remainder: 200 rows by 95 give 95, 95 and 10.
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
    // Rounds down to stay under the count: ratio 2 gives 47 points, or 94 device rows.
    return cut(area, int(plainRows / ratio));
}

QList<QRect> Slices::rows(const QRect& area, const QPainter& painter)
{
    if (const std::optional<double> scale = DevicePixels::scale(painter))
        return rows(area, *scale);
    return area.isEmpty() ? QList<QRect>{} : QList<QRect>{area};
}

void Slices::paint(QPainter& painter, const QRectF& area, int rows, const std::function<void()>& draw)
{
    const std::optional<double> scale = DevicePixels::scale(painter);
    if (!scale) {
        draw();
        return;
    }
    const double ratio = *scale;
    // The clip is set in device pixels, shifted by the device transform's whole offset.
    const QTransform device = painter.deviceTransform();
    const QPoint offset(int(device.dx()), int(device.dy()));
    const QTransform world = painter.worldTransform();
    for (const QRect& slice : cut(device.mapRect(area).toAlignedRect(), rows)) {
        painter.save();
        // Cancelling the scale lets the clip be given in device pixels; restoring the world
        // transform afterwards leaves that clip in place for draw().
        painter.scale(1 / ratio, 1 / ratio);
        painter.setClipRect(slice.translated(-offset), Qt::IntersectClip);
        painter.setWorldTransform(world);
        draw();
        painter.restore();
    }
}
