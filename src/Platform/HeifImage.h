#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// HEIC, HEIF and AVIF files, which Qt's image readers do not take.
namespace HeifImage {

// True for the extensions (lower case) these functions read.
bool handles(const QString& extension);
// The largest primary image read, in pixels of 8-bit samples (deeper samples count twice);
// decoding takes several bytes a pixel. Large decodes run one at a time in the whole program.
constexpr qint64 maxPixels = 64 * 1024 * 1024;

// The primary image with its orientation applied; null when it cannot be read or is over
// `maxPixels`. With `fit` > 0 the image fits within fit × fit, from the file's own thumbnail
// when that is large enough (a picture over the limit shows only such a thumbnail), else shrunk
// straight from the decoder's planes, so it costs no more than the decode itself.
QImage read(const QString& path, int fit = 0);
// `image` as HEIC at `quality` (0...100), keeping its alpha; empty on any failure.
QByteArray encode(const QImage& image, int quality);
// Writes `encode(image, quality)` whole to `path`; false on any failure, leaving no file.
bool write(const QImage& image, const QString& path, int quality);

} // namespace HeifImage
