/*
 * Builds a PNG by hand: the signature, then three chunks framed by one helper. Rows go through
 * zlib one at a time from a single shared row buffer, so the uncompressed picture is never held
 * whole.
 */
#include "fakes/Png.h"

#include <QDataStream>

#include <zlib.h>

QByteArray blackPng(int side)
{
    const auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray out;
        QDataStream(&out, QIODevice::WriteOnly) << quint32(data.size());
        out += type + data;
        // The checksum covers type and data, but not the four length bytes in front.
        const QByteArrayView checked = QByteArrayView(out).sliced(4);
        QDataStream(&out, QIODevice::Append)
            << quint32(crc32(0, reinterpret_cast<const Bytef*>(checked.data()), uInt(checked.size())));
        return out;
    };
    QByteArray header;
    QDataStream(&header, QIODevice::WriteOnly) << quint32(side) << quint32(side) << quint8(8) << quint8(2) << quint8(0)
                                               << quint8(0) << quint8(0);
    // A filter byte of 0, then three bytes per pixel: side 100 gives 301 bytes.
    const QByteArray row(1 + 3 * qsizetype(side), '\0');
    QByteArray rows;
    z_stream stream{};
    deflateInit(&stream, 9);
    char out[64 * 1024];
    for (int y = 0; y < side; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = uInt(row.size());
        // A full output buffer may mean more is waiting, so deflate runs again until it leaves
        // room.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, y + 1 == side ? Z_FINISH : Z_NO_FLUSH);
            rows.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", rows) + chunk("IEND", {});
}
