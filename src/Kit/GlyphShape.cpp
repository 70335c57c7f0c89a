/*
 * Turns a stream of drawing numbers into a painter path, scaling a 24-unit grid evenly and
 * centring it in the rectangle. Each pass reads one opcode, then steps over it and its operands.
 */
#include "Kit/GlyphShape.h"

#include <algorithm>

QPainterPath GlyphShape::path(const QRectF& rect) const
{
    return path(Glyphs::numbers(glyph), rect);
}

QPainterPath GlyphShape::path(std::span<const double> program, const QRectF& rect)
{
    // A 48 by 30 rectangle at the origin gives s = 1.25, x0 = 9 and y0 = 0.
    const double s = std::min(rect.width(), rect.height()) / 24;
    const double x0 = rect.center().x() - 12 * s;
    const double y0 = rect.center().y() - 12 * s;
    const auto point = [&](size_t i) { return QPointF(x0 + s * program[i], y0 + s * program[i + 1]); };

    QPainterPath result;
    size_t i = 0;
    const size_t end = program.size();
    while (i < end) {
        // Truncated to an integer; anything outside 0..2 (NaN included) closes the subpath.
        const double code = program[i];
        const int opcode = code >= 0 && code < 3 ? static_cast<int>(code) : 3;
        const size_t operands = opcode == 0 || opcode == 1 ? 2 : opcode == 2 ? 6 : 0;
        // Stops at an instruction whose operands are cut short, before point() could read past the
        // end: a curve at index 10 needs a program of at least 17 numbers.
        if (i + operands >= end)
            break;
        switch (opcode) {
        case 0:
            result.moveTo(point(i + 1));
            break;
        case 1:
            result.lineTo(point(i + 1));
            break;
        case 2:
            result.cubicTo(point(i + 1), point(i + 3), point(i + 5));
            break;
        default:
            result.closeSubpath();
            break;
        }
        i += 1 + operands;
    }
    // Filled glyphs fill with non-zero winding. (Setting it on an empty path would add an element.)
    if (!result.isEmpty())
        result.setFillRule(Qt::WindingFill);
    return result;
}
