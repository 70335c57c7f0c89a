#pragma once

#include <QImage>
#include <QList>
#include <QRegion>

#include <map>
#include <utility>

// A fast stand-in for a Gaussian blur: three box blurs each way, with integer running sums, on
// premultiplied ARGB32. Outside the image counts as transparent, so blurred edges fade out.
namespace BoxBlur {

// `image` blurred with a standard deviation of `sigma` pixels, at the same size.
QImage blurred(const QImage& image, double sigma);
// How many pixels past a pixel blurred() carries any of it.
int reach(double sigma);

// `image` (premultiplied) `factor` (1 to 16) times smaller, rounded up: each pixel the rounded
// mean of a box of factor × factor pixels, those past the right and bottom edges transparent.
QImage shrink(const QImage& image, int factor);

// A large blur looks the same computed on a smaller copy: the whole picture about `factor`
// times smaller than `image`, blurred so that drawn back over the same place it matches
// blurred(image, sigma).
struct Reduced {
    QImage image;
    // The part of the image that stands for the whole picture: its size divided by the factor.
    QRectF covered;
    int factor = 1;
    // How many of the image's pixels past a pixel of the small copy its blur carries it.
    int spread = 0;
};
Reduced reduced(const QImage& image, double sigma);

// A rectangle of a picture's pixels that all hold one colour (premultiplied, not clear).
struct Solid {
    QRect pixels;
    quint32 colour = 0;
    bool operator==(const Solid&) const = default;
};

// A picture blurred by a different amount every frame (a transition's): the smaller copies
// reduced() makes of it are kept, one per factor, so a frame only blurs a small copy.
struct Shrunk {
    QImage picture;
    std::map<int, QImage> copies;
    // Where each copy (at factor 1 the picture itself) shows, grown by a reach, and where it
    // is one colour, once a drawing has looked (see BlurFade).
    std::map<std::pair<int, int>, QRegion> shown;
    std::map<int, QList<Solid>> solid;
};
Reduced reduced(Shrunk& shrunk, double sigma);

} // namespace BoxBlur
