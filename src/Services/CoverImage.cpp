#include "Services/CoverImage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

// Whether `bytes` are a progressive JPEG: the kind of its first frame header, found by walking
// the markers up to it.
bool progressiveJpeg(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xFF\xD8"))
        return false;
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes[at]) != 0xFF)
            return false;
        const quint8 marker = quint8(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // Frame headers are C0 to CF but for C4 (tables), C8 (reserved) and CC (arithmetic
        // conditioning); the progressive ones are C2, C6, CA and CE.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return (marker & 0x03) == 0x02;
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        at += 2 + ((quint8(bytes[at + 2]) << 8) | quint8(bytes[at + 3]));
    }
    return false;
}

} // namespace

namespace CoverImage {

QImage decode(const QByteArray& encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // WebP (Qt's reader does not scale while it decodes) and progressive JPEG (the decoder holds
    // every coefficient of the picture) cost the whole picture whatever size is asked for.
    const bool whole = reader.format() == "webp" || (reader.format() == "jpeg" && progressiveJpeg(encoded));
    if (!size.isValid() || size.isEmpty()
        || qint64(size.width()) * size.height() > (whole ? maxWholePixels : maxPixels))
        return {};
    if (std::max(size.width(), size.height()) > pixels)
        reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace CoverImage
