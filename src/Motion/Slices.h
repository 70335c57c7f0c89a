#pragma once

#include <QList>
#include <QRect>

class QPainter;

// Qt's raster engine hands a fill of 96 device rows or more to its thread pool and waits for it;
// with the pool's one thread, the hand-off costs more than filling an island-sized area. A fill
// made of slices with fewer rows each is done on the painting thread, with the same pixels.
namespace Slices {

// `area` (whole points) cut across into slices of whole points under 96 device rows each at
// `ratio`. At a fractional ratio a slice's edge would fall inside a device row, which two
// slices would then both draw: the area stays whole.
QList<QRect> rows(const QRect& area, double ratio);
// The same for `painter`'s scale to device pixels, read from its transform rather than its
// device: a widget rendered into a picture of another ratio paints at the picture's. The area
// stays whole where the transform turns, or places points off whole device rows.
QList<QRect> rows(const QRect& area, const QPainter& painter);

} // namespace Slices
