#pragma once

#include <QList>
#include <QRect>

#include <functional>

class QPainter;

// Qt's raster engine hands a blend of 96 spans or more to its thread pool and waits for it; with
// the pool's one thread the hand-off costs more than the blend. An antialiased edge makes a span
// of each pixel it covers in part, so a round shape a few dozen rows high already passes that
// count. Drawn band by band, each under a clip of whole device rows, every blend stays under it
// and the pixels are those of one drawing.
namespace Bands {

// Rows a band holds: an antialiased round fill makes up to about six spans a row, a line of one
// point up to three.
constexpr int roundRows = 16;
constexpr int lineRows = 31;

// `pixels` cut across into bands of at most `rows` rows each.
QList<QRect> rows(const QRect& pixels, int rows);

// Calls `draw` once a band of device rows under `area`, clipped to the band; `area`, in the
// painter's coordinates, holds all that `draw` paints. Where the painter's whole pixels are not
// the device's (a turn, a fractional shift) a band's edge would cut a device row, which two bands
// would then both draw: `draw` runs once, unclipped.
void paint(QPainter& painter, const QRectF& area, int rows, const std::function<void()>& draw);

} // namespace Bands
