#pragma once

#include "Kit/Glyph.h"

#include <QPainterPath>
#include <QRectF>

#include <span>

// A glyph's drawing program turned into a path fitted into a rectangle: the 24-unit grid is
// scaled uniformly by the rectangle's shorter side and centred, so the glyph keeps its
// proportions in a rectangle that is not square.
struct GlyphShape {
    Glyph glyph;

    QPainterPath path(const QRectF& rect) const;

    // Reads any program; an instruction whose operands run past the end is left out.
    static QPainterPath path(std::span<const double> program, const QRectF& rect);
};
