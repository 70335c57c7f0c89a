/*
 * Picks up to three accent colours from a picture. The picture is shrunk to 16 by 16, its pixels
 * are gathered into twelve hue groups weighted towards vivid ones, and the heaviest groups give
 * their average colour, made stronger and brighter. The same conversion to hue, saturation and
 * brightness serves the single pixels and the averages.
 */
#include "Services/CoverPalette.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <numeric>

CoverPalette::Hsb CoverPalette::hsb(double red, double green, double blue)
{
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    const double range = high - low;
    Hsb out;
    out.brightness = high;
    out.saturation = high > 0 ? range / high : 0;
    if (range <= 0)
        return out;
    double hue = 0;
    if (high == red)
        hue = (green - blue) / range;
    else if (high == green)
        hue = 2 + (blue - red) / range;
    else
        hue = 4 + (red - green) / range;
    hue /= 6;
    // Reds leaning to blue fall below zero and wrap round: (1, 0, 0.5) gives -0.5 / 6, about
    // -0.083, so 0.917.
    if (hue < 0)
        hue += 1;
    out.hue = hue;
    return out;
}

QList<QColor> CoverPalette::extract(const QImage& image)
{
    if (image.isNull())
        return {};
    constexpr int side = 16;
    constexpr int groups = 12;
    QImage surface(side, side, QImage::Format_RGBA8888_Premultiplied);
    if (surface.isNull())
        return {};
    surface.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, side, side), image);
    }

    std::array<double, groups> weight{};
    std::array<double, groups> red{};
    std::array<double, groups> green{};
    std::array<double, groups> blue{};
    for (int y = 0; y < side; ++y) {
        const uchar* row = surface.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            const double r = row[4 * x] / 255.0;
            const double g = row[4 * x + 1] / 255.0;
            const double b = row[4 * x + 2] / 255.0;
            const Hsb colour = hsb(r, g, b);
            // A tiny negative hue plus 1 can round to exactly 1, which would be group 12, past the
            // arrays.
            const int group = std::min(int(colour.hue * groups), groups - 1);
            // Squaring the saturation favours vivid pixels: pure red weighs 1.002, the same
            // brightness at half saturation 0.252.
            const double w = colour.saturation * colour.saturation * colour.brightness + 0.002;
            weight[group] += w;
            red[group] += r * w;
            green[group] += g * w;
            blue[group] += b * w;
        }
    }

    std::array<int, groups> order{};
    std::iota(order.begin(), order.end(), 0);
    // Stable, so groups of equal weight keep their hue order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weight[a] > weight[b]; });

    QList<QColor> palette;
    for (const int group : order) {
        if (palette.size() == 3 || weight[group] <= 0.4)
            break;
        const double w = weight[group];
        const Hsb average = hsb(red[group] / w, green[group] / w, blue[group] / w);
        palette.append(QColor::fromHsvF(float(average.hue), float(std::clamp(average.saturation * 1.15, 0.5, 1.0)),
                                        float(std::max(average.brightness, 0.86)), 1.0f));
    }
    if (palette.isEmpty())
        palette.append(QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f));
    return palette;
}
