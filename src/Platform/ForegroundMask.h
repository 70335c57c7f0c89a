#pragma once

#include <QImage>

// The foreground of a photo, told apart from a background that reaches the image's border
// (a graph cut seeded with the border, not a learned segmentation).
namespace ForegroundMask {

// An 8-bit mask of the image's size, 255 in the foreground, feathered at its edge; null when
// the image is empty.
QImage of(const QImage& image);

} // namespace ForegroundMask
