#pragma once

#include <QRectF>

#include <functional>

class QPainter;

// Qt's raster painter hands every fill of 96 spans or more (a span is a run of one row) to its
// thread pool, and waking the pool costs more processor time than such a fill of the island
// takes. Drawn in bands of fewer rows, each under a clip, the same fill stays on the painting
// thread and lays down the same pixels: each pixel is worked out on its own, whatever the clip.
namespace Bands {

// Device rows a band holds: a rectangle or an image lays one span a row.
inline constexpr int plain = 90;
// An anti-aliased outline lays a few spans a row (its edges and its inside).
inline constexpr int outlined = 24;

// Calls `draw` once for each band of at most `rows` device rows across `area` (everything `draw`
// lays down, in the painter's coordinates), clipped to the band; once, unclipped, when `area` is
// no taller or the painter turns or shears.
void draw(QPainter& painter, const QRectF& area, int rows, const std::function<void()>& draw);

} // namespace Bands
