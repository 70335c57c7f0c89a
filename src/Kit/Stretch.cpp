#include "Kit/Stretch.h"

#include <QPainter>

#include <algorithm>

namespace Stretch {

std::vector<Piece> pieces(int size, int split, int by)
{
    if (split < 0)
        return {{0, size, 0}};
    std::vector<Piece> out{{0, split, 0}};
    const int drawn = 1 + std::max(by, 0);
    for (int at = 0; at < drawn; at += tile)
        out.push_back({split, std::min(tile, drawn - at), split + at, true});
    out.push_back({split + tile, size - split - 1, split + drawn});
    return out;
}

namespace {

// The same runs in the picture as made, which holds the middle only once.
std::vector<Piece> made(int size, int split)
{
    if (split < 0)
        return {{0, size, 0}};
    return {{0, split, 0}, {split, 1, split, true}, {split + 1, size - split - 1, split + tile}};
}

} // namespace

QImage spread(const QImage& picture, QPoint split)
{
    QImage out(picture.width() + (split.x() < 0 ? 0 : tile - 1), picture.height() + (split.y() < 0 ? 0 : tile - 1),
               QImage::Format_ARGB32_Premultiplied);
    QPainter spreading(&out);
    spreading.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Piece& column : made(picture.width(), split.x()))
        for (const Piece& row : made(picture.height(), split.y()))
            spreading.drawImage(QRect(column.to, row.to, column.middle ? tile : column.length, row.middle ? tile : row.length),
                                picture, QRect(column.from, row.from, column.length, row.length));
    return out;
}

} // namespace Stretch
