#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A plain blue picture of `width` × `height` pixels, encoded as PNG.
inline QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
