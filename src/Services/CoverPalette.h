#pragma once

#include <QColor>
#include <QImage>
#include <QList>

// Up to three strong, bright colours of a cover, from the strongest hue group down; one light
// grey when no hue stands out, none for a null image. A pure function of the image; the cover
// is shrunk to 16 × 16 pixels first, so its size does not matter.
namespace CoverPalette {

QList<QColor> extract(const QImage& image);

// Hue, saturation and brightness, each 0...1; a grey has hue 0.
struct Hsb {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};
Hsb hsb(double red, double green, double blue);

} // namespace CoverPalette
