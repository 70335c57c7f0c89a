#pragma once

#include <QPainterPath>
#include <QRectF>

// Rounded rectangles with continuous corners: each corner's curve begins further along the
// side than a circular arc of the same radius would and bends in gradually, so side and
// corner meet without a visible kink. The corner's middle lies where the arc's would.
namespace SmoothCorners {

QPainterPath path(const QRectF& rect, double radius);

} // namespace SmoothCorners
