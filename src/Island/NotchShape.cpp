/*
 * Turns an ear and a radius into the island's closed path, first limiting both to what the
 * rectangle can hold.
 */
#include "Island/NotchShape.h"

#include <algorithm>

NotchShape::Fitted NotchShape::fitted(QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    double e = std::min(ear, w * 0.25);
    e = std::min(e, h);
    e = std::max(e, 0.0);
    double r = std::min(h * 0.62, radius);
    // The ear has to be settled first, because both corners share the width left between the ears:
    // at 40 by 10, ear 12 becomes 10, which leaves 10 for each corner, and radius 32 then becomes
    // 6.2 from the height.
    r = std::min((w - 2 * e) * 0.5, r);
    r = std::max(r, 0.0);
    return {e, r};
}

QPainterPath NotchShape::path(const QRectF& rect) const
{
    const auto [e, r] = fitted(rect.size());
    const double minX = rect.left();
    const double minY = rect.top();
    const double maxX = rect.right();
    const double maxY = rect.bottom();

    // Sixteen points and the line that closes them: one more than a path makes room for.
    QPainterPath path;
    path.reserve(17);
    path.moveTo(minX, minY);
    path.cubicTo(minX + 0.62 * e, minY, minX + e, minY + 0.38 * e, minX + e, minY + e);
    path.lineTo(minX + e, maxY - r);
    path.cubicTo(minX + e, maxY - 0.45 * r, minX + e + 0.45 * r, maxY, minX + e + r, maxY);
    path.lineTo(maxX - e - r, maxY);
    path.cubicTo(maxX - e - 0.45 * r, maxY, maxX - e, maxY - 0.45 * r, maxX - e, maxY - r);
    path.lineTo(maxX - e, minY + e);
    path.cubicTo(maxX - e, minY + 0.38 * e, maxX - 0.62 * e, minY, maxX, minY);
    path.closeSubpath();
    return path;
}
