#pragma once

#include <QImage>
#include <QString>

// HEIC, HEIF and AVIF files, which Qt's image readers do not take.
namespace HeifImage {

// True for the extensions (lower case) these functions read.
bool handles(const QString& extension);
// The largest primary image read, in pixels; decoding takes several bytes a pixel.
constexpr qint64 maxPixels = 64 * 1024 * 1024;

// The primary image with its orientation applied; null when it cannot be read or has more than
// `maxPixels`. With `fit` > 0 the image fits within fit × fit, from the file's own thumbnail
// when that is large enough (a picture over the limit shows only such a thumbnail).
QImage read(const QString& path, int fit = 0);
// Writes `image` as HEIC at `quality` (0...100), keeping its alpha; false on any failure.
bool write(const QImage& image, const QString& path, int quality);

} // namespace HeifImage
