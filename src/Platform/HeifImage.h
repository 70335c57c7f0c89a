#pragma once

#include <QImage>
#include <QString>

// HEIC, HEIF and AVIF files, which Qt's image readers do not take.
namespace HeifImage {

// True for the extensions (lower case) these functions read.
bool handles(const QString& extension);
// The primary image with its orientation applied; null when it cannot be read. With `fit` > 0
// the image fits within fit × fit, from the file's own thumbnail when that is large enough.
QImage read(const QString& path, int fit = 0);
// Writes `image` as HEIC at `quality` (0...100), keeping its alpha; false on any failure.
bool write(const QImage& image, const QString& path, int quality);

} // namespace HeifImage
