/*
 * Repeats one drawing callback under a different clip for each strip of device rows.
 */
#include "Motion/Bands.h"

#include <QPainter>

#include <algorithm>

void Bands::draw(QPainter& painter, const QRectF& area, int rows, const std::function<void()>& draw)
{
    const QTransform device = painter.deviceTransform();
    const QRect pixels = device.mapRect(area).toAlignedRect();
    // With `rows` at 0 the loop would not advance, and under rotation a device band is no upright
    // rectangle in logical coordinates.
    if (pixels.height() <= rows || device.type() > QTransform::TxScale || rows <= 0) {
        draw();
        return;
    }
    const QTransform logical = device.inverted();
    // A pixel more on each side, so that no span is cut short sideways.
    const QRect wide = pixels.adjusted(-1, 0, 1, 0);
    for (int top = pixels.top(); top <= pixels.bottom(); top += rows) {
        // The last band takes what is left: 200 rows at 90 give 90, 90 and 20.
        const QRect band(wide.left(), top, wide.width(), std::min(rows, pixels.bottom() + 1 - top));
        painter.save();
        painter.setClipRect(logical.mapRect(QRectF(band)), Qt::IntersectClip);
        draw();
        painter.restore();
    }
}
