#pragma once

#include "Motion/Animatable.h"

#include <QPainterPath>
#include <QRectF>

// The island's outline: a body hanging from the top edge with rounded bottom corners, whose
// sides flare out into the top edge in two concave ears. `ear` is how far each side stands in
// from the rectangle's side (and how far down the flare reaches); `radius` rounds the bottom
// corners. Both animate (Animated<NotchShape>), so the outline morphs as the island changes.
struct NotchShape {
    double ear = 0;
    double radius = 0;

    // The ear and radius actually drawn in a `size` rectangle: the ears take at most a quarter
    // of the width each and no more than the height; the radius at most 62 % of the height and
    // half the body's width; neither goes below 0.
    struct Fitted {
        double ear;
        double radius;
    };
    Fitted fitted(QSizeF size) const;

    // One closed outline from the top-left corner, down the left side, along the bottom and up
    // the right side, back along the top edge (Qt coordinates, y down).
    QPainterPath path(const QRectF& rect) const;
};

template <>
struct Animatable<NotchShape> {
    using Parts = std::array<double, 2>;
    static Parts split(const NotchShape& v) { return {v.ear, v.radius}; }
    static NotchShape join(const Parts& p) { return {p[0], p[1]}; }
};
