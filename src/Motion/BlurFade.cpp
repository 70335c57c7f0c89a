#include "Motion/BlurFade.h"

#include "Motion/BoxBlur.h"
#include "Motion/DevicePixels.h"
#include "Motion/Slices.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Tiles of 8 points at ratio 2: few enough to draw one by one, small enough to leave out the
// clear space between a view's parts.
constexpr int tilePixels = 16;

// A fill cuts each row of the picture beside it into shorter runs, and Qt's smooth scaling spends
// on each run about what a hundred of its pixels cost: a part narrower than this many device
// pixels is left to the drawing.
constexpr int fillPixels = 256;

} // namespace

BlurFade BlurFade::mix(const BlurFade& from, const BlurFade& to, double progress)
{
    auto between = [progress](double a, double b) { return a + (b - a) * progress; };
    return {between(from.radius, to.radius), between(from.opacity, to.opacity), between(from.scale, to.scale),
        from.anchor, from.offset + (to.offset - from.offset) * progress};
}

QRectF BlurFade::scaledRect(const QRectF& rect) const
{
    const QPointF pivot(rect.left() + rect.width() * anchor.x(), rect.top() + rect.height() * anchor.y());
    const QPointF topLeft = pivot + (rect.topLeft() - pivot) * scale + offset;
    return {topLeft, rect.size() * scale};
}

double BlurFade::unseenShare(const QSizeF& size, double ratio) const
{
    // The corner farthest from the anchor moves the most as the picture scales.
    const double reach = std::hypot(std::max(anchor.x(), 1 - anchor.x()) * size.width(),
        std::max(anchor.y(), 1 - anchor.y()) * size.height());
    const double pixels = (std::abs(1 - scale) * reach + std::hypot(offset.x(), offset.y()) + std::abs(radius)) * ratio;
    const double seen = std::max(pixels * 2, std::abs(1 - opacity) * 255);
    return seen > 1 ? 1 / seen : 1;
}

void BlurFade::draw(QPainter& painter, const QRectF& rect, const QImage& picture) const
{
    BoxBlur::Shrunk shrunk{picture, {}, {}, {}};
    draw(painter, rect, shrunk);
}

QRegion BlurFade::shownTiles(const QImage& image, int tile, int grown)
{
    const int width = image.width();
    const int height = image.height();
    const int columns = (width + tile - 1) / tile;
    const int rows = (height + tile - 1) / tile;
    std::vector<char> shows(size_t(columns) * size_t(rows), 0);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        char* row = shows.data() + size_t(y / tile) * size_t(columns);
        for (int column = 0; column < columns; ++column) {
            if (row[column])
                continue;
            // Premultiplied: a pixel that adds nothing when drawn over is all zero.
            const int end = std::min((column + 1) * tile, width);
            quint32 any = 0;
            for (int x = column * tile; x < end; ++x)
                any |= line[x];
            row[column] = any != 0;
        }
    }
    // The runs of each row of tiles, grown across and joined where they meet; rows of the same
    // runs make one block, so that the region is put together from few rectangles.
    using Runs = std::vector<std::pair<int, int>>;
    const auto runs = [&](int row) {
        Runs found;
        const char* tiles = shows.data() + size_t(row) * size_t(columns);
        for (int column = 0; column < columns;) {
            if (!tiles[column]) {
                ++column;
                continue;
            }
            const int end = int(std::find(tiles + column, tiles + columns, 0) - tiles);
            const int from = column * tile - grown;
            const int to = end * tile + grown;
            if (!found.empty() && from <= found.back().second)
                found.back().second = to;
            else
                found.emplace_back(from, to);
            column = end;
        }
        return found;
    };
    QRegion region;
    for (int row = 0; row < rows;) {
        const Runs these = runs(row);
        int end = row + 1;
        while (end < rows && runs(end) == these)
            ++end;
        for (const auto& [from, to] : these)
            region += QRect(QPoint(from, row * tile - grown), QPoint(to - 1, end * tile + grown - 1));
        row = end;
    }
    return region;
}

QList<BoxBlur::Solid> BlurFade::solidTiles(const QImage& image, int tile)
{
    const int width = image.width();
    const int height = image.height();
    const int columns = (width + tile - 1) / tile;
    const int rows = (height + tile - 1) / tile;
    const auto tileColour = [&](int column, int row) -> std::optional<quint32> {
        const int right = std::min((column + 1) * tile, width);
        const int bottom = std::min((row + 1) * tile, height);
        const quint32 colour = reinterpret_cast<const quint32*>(image.constScanLine(row * tile))[column * tile];
        if (colour == 0)
            return std::nullopt;
        for (int y = row * tile; y < bottom; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            if (std::any_of(line + column * tile, line + right, [colour](quint32 pixel) { return pixel != colour; }))
                return std::nullopt;
        }
        return colour;
    };
    // The runs of one colour in each row of tiles; rows of the same runs make one rectangle.
    struct Run {
        int from;
        int to;
        quint32 colour;
        bool operator==(const Run&) const = default;
    };
    const auto runs = [&](int row) {
        std::vector<Run> found;
        for (int column = 0; column < columns; ++column) {
            const std::optional<quint32> colour = tileColour(column, row);
            if (!colour)
                continue;
            if (!found.empty() && found.back().to == column && found.back().colour == *colour)
                found.back().to = column + 1;
            else
                found.push_back({column, column + 1, *colour});
        }
        return found;
    };
    QList<BoxBlur::Solid> solid;
    std::vector<Run> these = rows > 0 ? runs(0) : std::vector<Run>();
    for (int row = 0; row < rows;) {
        int end = row + 1;
        std::vector<Run> next;
        while (end < rows && (next = runs(end)) == these)
            ++end;
        for (const Run& run : these)
            solid.append({QRect(QPoint(run.from * tile, row * tile),
                                QPoint(std::min(run.to * tile, width) - 1, std::min(end * tile, height) - 1)),
                          run.colour});
        these = std::move(next);
        row = end;
    }
    return solid;
}

void BlurFade::draw(QPainter& painter, const QRectF& rect, BoxBlur::Shrunk& picture) const
{
    const double alpha = std::clamp(opacity, 0.0, 1.0);
    if (alpha <= 0 || picture.picture.isNull() || scale <= 0)
        return;
    const double ratio = picture.picture.devicePixelRatio();
    const BoxBlur::Reduced blurred = BoxBlur::reduced(picture, std::max(0.0, radius) * ratio);
    const QRectF target = scaledRect(rect);
    // A view's picture is mostly clear (the space round its parts): only where it shows is
    // drawn, as Qt scales and blends every pixel it is given. The parts meet on whole device
    // pixels, or a row on a seam would be drawn twice.
    QList<QRect> areas{target.toAlignedRect()};
    // Where the picture is one colour, what the drawing lays down is that colour: filled instead,
    // which costs Qt a fraction of a smooth scaling.
    QList<std::pair<QRect, QColor>> fills;
    const std::optional<double> whole = DevicePixels::scale(painter);
    if (whole && *whole == std::floor(*whole)) {
        const double across = target.width() / blurred.covered.width();
        const double down = target.height() / blurred.covered.height();
        // Past the pixels that show, a smooth scaling reads the pixel beside the one it samples,
        // and rounding to whole points takes up to half a point off an edge.
        const int grown = blurred.spread + 1 + int(std::ceil(0.5 / std::min(across, down)));
        // Looked for once a copy and reach.
        const int tile = std::max(1, tilePixels / blurred.factor);
        const QImage& unblurred = blurred.factor == 1 ? blurred.image : picture.copies.at(blurred.factor);
        auto found = picture.shown.find({blurred.factor, grown});
        if (found == picture.shown.end())
            found = picture.shown.emplace(std::pair{blurred.factor, grown}, shownTiles(unblurred, tile, grown)).first;
        // Every edge rounded the same way: parts that meet still meet, and none overlap.
        const auto x = [&](int at) { return int(std::lround(target.left() + at * across)); };
        const auto y = [&](int at) { return int(std::lround(target.top() + at * down)); };
        const QRect bounds = areas.front();
        areas.clear();
        for (const QRect& part : found->second) {
            const QRect area = QRect(QPoint(x(part.left()), y(part.top())),
                                     QPoint(x(part.right() + 1) - 1, y(part.bottom() + 1) - 1)).intersected(bounds);
            if (!area.isEmpty())
                areas.append(area);
        }
        // A picture drawn narrower than a fill's least width has nothing to fill: it is not searched.
        QList<BoxBlur::Solid> solid;
        if (bounds.width() * *whole >= fillPixels) {
            auto made = picture.solid.find(blurred.factor);
            if (made == picture.solid.end())
                made = picture.solid.emplace(blurred.factor, solidTiles(unblurred, tile)).first;
            solid = made->second;
        }
        // A one-coloured part is filled as far in as neither the blur nor the smooth scaling
        // brings another colour, its edges rounded inwards.
        const int reach = blurred.spread + 1;
        QRegion filled;
        for (const BoxBlur::Solid& part : solid) {
            const QRect pixels = part.pixels.adjusted(reach, reach, -reach, -reach);
            if (pixels.isEmpty())
                continue;
            const QPoint from(int(std::ceil(target.left() + pixels.left() * across)),
                int(std::ceil(target.top() + pixels.top() * down)));
            const QPoint to(int(std::floor(target.left() + (pixels.right() + 1) * across)) - 1,
                int(std::floor(target.top() + (pixels.bottom() + 1) * down)) - 1);
            const QRect area = QRect(from, to).intersected(bounds);
            if (area.isEmpty() || area.width() * *whole < fillPixels)
                continue;
            fills.append({area, QColor::fromRgba(qUnpremultiply(part.colour))});
            filled += area;
        }
        if (!fills.isEmpty()) {
            QRegion drawn;
            for (const QRect& area : areas)
                drawn += area;
            drawn -= filled;
            areas = QList<QRect>(drawn.begin(), drawn.end());
        }
    }
    if (!fills.isEmpty()) {
        painter.save();
        painter.setOpacity(painter.opacity() * alpha);
        for (const auto& [area, colour] : fills) {
            for (const QRect& slice : Slices::rows(area, painter))
                painter.fillRect(slice, colour);
        }
        painter.restore();
    }
    for (const QRect& area : areas) {
        for (const QRect& slice : Slices::rows(area, painter)) {
            painter.save();
            painter.setClipRect(slice, Qt::IntersectClip);
            painter.setOpacity(painter.opacity() * alpha);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, blurred.image, blurred.covered);
            painter.restore();
        }
    }
}
