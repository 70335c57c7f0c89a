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

// An RGB picture of `side` × `side` black pixels, encoded as PNG: its rows compress to almost
// nothing, and Qt decodes it row by row into a smaller preview, however large it claims to be.
QByteArray blackPng(int side);
