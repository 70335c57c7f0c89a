#include "Kit/Stretch.h"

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

QImage spread(const QImage& made, QPoint split)
{
    // Copied pixel by pixel: drawn through a painter, the repeated column is a scaled picture,
    // which Qt's raster engine hands to its thread pool and waits for.
    const QImage picture = made.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = picture.width();
    QImage out(width + (split.x() < 0 ? 0 : tile - 1), picture.height() + (split.y() < 0 ? 0 : tile - 1),
               QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const int from = split.y() < 0 || y < split.y() ? y : std::max(split.y(), y - (tile - 1));
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(from));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (split.x() < 0) {
            std::copy_n(in, width, line);
            continue;
        }
        std::copy_n(in, split.x(), line);
        std::fill_n(line + split.x(), tile, in[split.x()]);
        std::copy_n(in + split.x() + 1, width - split.x() - 1, line + split.x() + tile);
    }
    return out;
}

} // namespace Stretch
