#include "Kit/SmoothCorners.h"

#include <algorithm>

namespace {

// The curve starts `reach` × radius from the corner; its handles stand `handle` × radius from
// the corner, chosen so that the curve's middle meets the circular arc's.
constexpr double reach = 1.28;
constexpr double handle = 0.354;

}

QPainterPath SmoothCorners::path(const QRectF& rect, double radius)
{
    QPainterPath outline;
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return outline;
    const double wanted = std::max(0.0, radius) * reach;
    const double extent = std::min({wanted, r.width() / 2, r.height() / 2});
    if (extent <= 0) {
        outline.addRect(r);
        return outline;
    }
    const double near = extent * handle / reach;
    const double l = r.left(), t = r.top(), ri = r.right(), b = r.bottom();
    outline.moveTo(l + extent, t);
    outline.lineTo(ri - extent, t);
    outline.cubicTo(ri - near, t, ri, t + near, ri, t + extent);
    outline.lineTo(ri, b - extent);
    outline.cubicTo(ri, b - near, ri - near, b, ri - extent, b);
    outline.lineTo(l + extent, b);
    outline.cubicTo(l + near, b, l, b - near, l, b - extent);
    outline.lineTo(l, t + extent);
    outline.cubicTo(l, t + near, l + near, t, l + extent, t);
    outline.closeSubpath();
    return outline;
}
