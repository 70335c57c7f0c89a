/*
 * Changes saturation and brightness of single colours, and saturation and edge fading of whole
 * images. Colours are computed in floating point, while image saturation uses integer arithmetic
 * for each pixel. Both saturation paths move channels about the same weighted luminance, so greys
 * stay grey.
 */
#include "Kit/ColorFilter.h"

#include <algorithm>

namespace {

constexpr double red = 0.2126, green = 0.7152, blue = 0.0722;

double unit(double x) { return std::clamp(x, 0.0, 1.0); }

}

QColor ColorFilter::saturated(const QColor& color, double amount)
{
    const QColor c = color.toRgb();
    const double luma = red * c.redF() + green * c.greenF() + blue * c.blueF();
    auto move = [&](double channel) { return float(unit(luma + (channel - luma) * amount)); };
    return QColor::fromRgbF(move(c.redF()), move(c.greenF()), move(c.blueF()), c.alphaF());
}

QColor ColorFilter::brightened(const QColor& color, double amount)
{
    const QColor c = color.toRgb();
    auto raise = [&](double channel) { return float(unit(channel + amount)); };
    return QColor::fromRgbF(raise(c.redF()), raise(c.greenF()), raise(c.blueF()), c.alphaF());
}

QImage ColorFilter::saturated(const QImage& image, double amount)
{
    // The work is done on the converted image; the caller's stays as it was.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Premultiplied channels scale with alpha, and so does their luminance, so the same
    // move applies; each channel is then kept within its alpha.
    const int weightR = int(red * 65536), weightG = int(green * 65536), weightB = 65536 - weightR - weightG;
    // Fixed point with 256 as 1, so an amount of 1 returns each channel exactly; 1.7 becomes 435.
    const int scale = int(amount * 256);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            const int luma = (qRed(p) * weightR + qGreen(p) * weightG + qBlue(p) * weightB) >> 16;
            // With luminance 100 and alpha 255, a channel of 200 at scale 435 moves to 269 and is
            // held at 255.
            auto move = [&](int channel) { return std::clamp(luma + (((channel - luma) * scale) >> 8), 0, a); };
            line[x] = qRgba(move(qRed(p)), move(qGreen(p)), move(qBlue(p)), a);
        }
    }
    return out;
}

// Writes 32-bit pixels in place, so the image must already have such a format.
void ColorFilter::fadeInside(QImage& image, const QRectF& box, double fade)
{
    const double ratio = image.devicePixelRatio();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double py = (y + 0.5) / ratio;
        for (int x = 0; x < image.width(); ++x) {
            const double px = (x + 0.5) / ratio;
            // The distance from the pixel's centre to the nearest side, negative outside the box.
            // Three points inside with a fade of 12 keeps a quarter.
            const double edge = std::min({px - box.left(), box.right() - px, py - box.top(), box.bottom() - py});
            const double keep = std::clamp(edge / fade, 0.0, 1.0);
            if (keep < 1) {
                const QRgb p = line[x];
                // Alpha shrinks by the same share as the colours, which keeps the pixel
                // premultiplied.
                line[x] = qRgba(int(qRed(p) * keep), int(qGreen(p) * keep), int(qBlue(p) * keep), int(qAlpha(p) * keep));
            }
        }
    }
}
