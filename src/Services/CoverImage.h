#pragma once

#include <QImage>

class QByteArray;

// Covers as the island keeps them, whichever way they come (the now-playing adapter's lines, a
// scripted player's answer): decoded no larger than they are drawn.
namespace CoverImage {

// 96 points a side at most, on a screen of up to three pixels a point.
constexpr int pixels = 288;
// A larger picture (5000 × 5000, past what stores sell) is refused from its header: a few
// kilobytes can say so many pixels, which take seconds and a hundred megabytes to decode.
constexpr qint64 maxPixels = 5000 * 5000;
// The bound for formats decoded whole whatever the size asked for (WebP, progressive JPEG):
// some 25 MB at four bytes a pixel.
constexpr qint64 maxWholePixels = 2500 * 2500;

// A cover from encoded bytes, fitted within `pixels` a side while it decodes; null for no
// picture or one over maxPixels (maxWholePixels for the formats decoded whole). Any thread.
QImage decode(const QByteArray& encoded);

} // namespace CoverImage
