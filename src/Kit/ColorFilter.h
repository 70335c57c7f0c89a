#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

// The colour controls the looks apply to covers and glows, in sRGB as drawn.
namespace ColorFilter {

// Moves each channel away from (above 1) or towards (below 1) the colour's luminance
// (Rec. 709 weights); 1 leaves the colour as it is. Channels are clipped to 0...1.
QColor saturated(const QColor& color, double amount);
// Adds `amount` to each of red, green and blue, clipped to 0...1.
QColor brightened(const QColor& color, double amount);

// The same saturation over every pixel; the result is premultiplied ARGB32.
QImage saturated(const QImage& image, double amount);

// Fades a premultiplied image out over the last `fade` points inside `box` (in the image's
// points, its pixels over its device pixel ratio) and clears it outside: a glow that would be
// cut at an edge ends softly before it.
void fadeInside(QImage& image, const QRectF& box, double fade);

} // namespace ColorFilter
