#pragma once

#include <QList>
#include <QRect>

#include <functional>

class QPainter;
class QRectF;

// Qt's raster engine hands a blend of 96 spans or more to its thread pool and waits for it; with
// the pool's one thread the hand-off costs more than the blend. A plain fill makes a span of each
// row, and an antialiased edge a span of each pixel it covers in part, so that a round shape a few
// dozen rows high already passes that count. Drawn slice by slice, each under the count, the
// blends are done on the painting thread with the pixels of one drawing.
namespace Slices {

// Rows a slice holds: a plain fill or an unscaled picture makes a span a row, an antialiased round
// fill up to about six, a line of one point up to three (the outline of a shape crosses a row
// twice, as many as a round fill).
constexpr int plainRows = 95;
constexpr int roundRows = 16;
constexpr int lineRows = 31;

// `pixels` cut across into slices of at most `rows` rows each.
QList<QRect> cut(const QRect& pixels, int rows);

// `area` (whole points) cut across into slices of whole points under 96 device rows each at
// `ratio`. At a fractional ratio a slice's edge would fall inside a device row, which two
// slices would then both draw: the area stays whole.
QList<QRect> rows(const QRect& area, double ratio);
// The same for `painter`'s scale to device pixels (see DevicePixels). The area stays whole where
// the painter does not lay points on whole device pixels.
QList<QRect> rows(const QRect& area, const QPainter& painter);

// Calls `draw` once a slice of `rows` device rows under `area`, clipped to the slice; `area`, in
// the painter's coordinates, holds all that `draw` paints. Where the painter does not lay points
// on whole device pixels (a turn, a fractional shift) a slice's edge would cut a device row,
// which two slices would then both draw: `draw` runs once, unclipped.
void paint(QPainter& painter, const QRectF& area, int rows, const std::function<void()>& draw);

} // namespace Slices
