#include "Kit/Shadow.h"

#include "Kit/Stretch.h"
#include "Motion/BoxBlur.h"
#include "Motion/Slices.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double reduction = 0.25;

double along(QPointF point, Qt::Orientation axis) { return axis == Qt::Horizontal ? point.x() : point.y(); }

double across(QPointF point, Qt::Orientation axis) { return axis == Qt::Horizontal ? point.y() : point.x(); }

} // namespace

Shadow::Band Shadow::band(const QPainterPath& shape, Qt::Orientation axis)
{
    // The stretches of the axis that the shape's points, curves and slanted lines occupy.
    std::vector<std::pair<double, double>> taken;
    QPointF last;
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element e = shape.elementAt(i);
        if (e.isCurveTo() && i + 2 < shape.elementCount()) {
            const QPointF c1 = e;
            const QPointF c2 = shape.elementAt(i + 1);
            const QPointF end = shape.elementAt(i + 2);
            const auto [low, high] = std::minmax({along(last, axis), along(c1, axis), along(c2, axis), along(end, axis)});
            taken.emplace_back(low, high);
            last = end;
            i += 2;
            continue;
        }
        const QPointF point = e;
        const double at = along(point, axis);
        if (e.isLineTo() && across(point, axis) != across(last, axis))
            taken.emplace_back(std::min(at, along(last, axis)), std::max(at, along(last, axis)));
        else
            taken.emplace_back(at, at);
        last = point;
    }
    std::sort(taken.begin(), taken.end());
    Band widest;
    for (size_t i = 1; i < taken.size(); ++i) {
        const double end = taken[i - 1].second;
        taken[i].second = std::max(taken[i].second, end);
        if (taken[i].first - end > widest.length())
            widest = {end, taken[i].first};
    }
    return widest;
}

QPainterPath Shadow::squeezed(const QPainterPath& shape, Qt::Orientation axis, double at, double by)
{
    QPainterPath result = shape;
    for (int i = 0; i < result.elementCount(); ++i) {
        const QPainterPath::Element e = result.elementAt(i);
        if (along(e, axis) < at)
            continue;
        if (axis == Qt::Horizontal)
            result.setElementPositionAt(i, e.x - by, e.y);
        else
            result.setElementPositionAt(i, e.x, e.y - by);
    }
    return result;
}

Shadow::Blur Shadow::made(const Key& key, QPointF cut, double margin)
{
    const double ratio = key.ratio;
    Blur blur;
    blur.key = key;
    const QRectF area = key.reference.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QSize pixels(int(std::ceil(area.width() * reduction)), int(std::ceil(area.height() * reduction)));
    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter fill(&mask);
    fill.setRenderHint(QPainter::Antialiasing);
    fill.scale(reduction, reduction);
    fill.translate(-area.topLeft());
    fill.fillPath(key.reference, key.color);
    fill.end();
    // Drawn back over the whole pixels it covers, scaled as the quarter-size copy was.
    const QImage blurred = BoxBlur::blurred(mask, key.radius * 0.5 * reduction)
                               .scaled((QSizeF(pixels) / reduction * ratio).toSize(), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    blur.origin = area.topLeft();
    blur.split = QPoint(cut.x() < 0 ? -1 : int(std::floor((cut.x() - area.left()) * ratio)),
                        cut.y() < 0 ? -1 : int(std::floor((cut.y() - area.top()) * ratio)));
    blur.size = blurred.size();
    blur.image = Stretch::spread(blurred, blur.split);
    blur.centre = blur.split.x() < 0 || blur.split.y() < 0 ? QColor() : blurred.pixelColor(blur.split);
    if (blur.split.x() >= 0)
        for (int y = 0; y < blur.image.height(); ++y)
            blur.across.push_back(blur.image.pixelColor(blur.split.x(), y));
    return blur;
}

void Shadow::paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset)
{
    draw(painter, shape, color, radius, offset, nullptr);
}

void Shadow::paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset,
    const QRegion& within)
{
    draw(painter, shape, color, radius, offset, &within);
}

void Shadow::draw(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset,
    const QRegion* within)
{
    if (color.alphaF() <= 0 || shape.isEmpty())
        return;
    const double ratio = painter.device()->devicePixelRatioF();
    // A blur of radius r reaches about r past the edge; the margin leaves room for its tail.
    const double margin = reach(radius);
    // A stretched row or column must lie farther than the blur reaches from the corners on
    // both sides, so that it looks the same however long the stretch.
    const double room = 2 * margin + 2;
    // The reference is the shape moved to the origin with its stretchable rows and columns
    // squeezed to `room`: the same for every size of a shape with the same corners.
    const QRectF bounds = shape.boundingRect();
    QPainterPath reference = shape.translated(-bounds.topLeft());
    QPointF cut(-1, -1);
    QPoint stretch(0, 0);
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const Band free = band(reference, axis);
        const double by = free.length() - room;
        if (by <= 0)
            continue;
        reference = squeezed(reference, axis, free.to, by);
        (axis == Qt::Horizontal ? cut.rx() : cut.ry()) = free.from + room / 2;
        (axis == Qt::Horizontal ? stretch.rx() : stretch.ry()) = int(std::lround(by * ratio));
    }

    // Moving the shape to the origin leaves rounding errors far below what a blur shows; without
    // them the same corners give the same reference.
    for (int i = 0; i < reference.elementCount(); ++i) {
        const QPainterPath::Element e = reference.elementAt(i);
        reference.setElementPositionAt(i, std::round(e.x * 64) / 64, std::round(e.y * 64) / 64);
    }

    // The blur is made with the colour opaque and drawn at its alpha, so fading keeps it.
    QColor opaque = color;
    opaque.setAlphaF(1);
    const Key key{reference, opaque, radius, ratio};
    auto found = std::find_if(cache_.begin(), cache_.end(), [&](const Blur& blur) { return blur.key == key; });
    if (found == cache_.end()) {
        ++blurs_;
        if (int(cache_.size()) >= std::max(kept_, 1))
            cache_.pop_back();
        cache_.insert(cache_.begin(), made(key, cut, margin));
    } else if (found != cache_.begin()) {
        std::rotate(cache_.begin(), found, found + 1);
    }
    const Blur& blur = cache_.front();

    // Whole device pixels, so that the pieces meet without seams and draw without scaling.
    const QPoint at = ((bounds.topLeft() + offset + blur.origin) * ratio).toPoint();
    const std::vector<Stretch::Piece> columns = Stretch::pieces(blur.size.width(), blur.split.x(), stretch.x());
    const std::vector<Stretch::Piece> rows = Stretch::pieces(blur.size.height(), blur.split.y(), stretch.y());
    // Only the pieces that reach `shown` (in the pieces' own pixels) are drawn.
    const auto pieces = [&](const QRectF& shown) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setOpacity(painter.opacity() * color.alphaF());
        // Drawn in device pixels: an unscaled piece is then a plain copy, not a scaled drawing.
        painter.scale(1 / ratio, 1 / ratio);
        const auto device = [](int x, int y, int width, int height) { return QRectF(x, y, width, height); };
        for (const Stretch::Piece& column : columns) {
            for (const Stretch::Piece& row : rows) {
                // The stretch across is drawn below.
                if (column.length <= 0 || row.length <= 0 || column.middle)
                    continue;
                const QRectF piece = device(at.x() + column.to, at.y() + row.to, column.length, row.length);
                if (piece.intersects(shown))
                    painter.drawImage(piece, blur.image, QRectF(column.from, row.from, column.length, row.length));
            }
        }
        // Across the stretch each row is one colour: filled, a blend of one colour instead of a
        // copy of every pixel, over the widest part of the shadow (above and below the island).
        for (const Stretch::Piece& row : rows) {
            if (blur.across.empty() || row.middle)
                continue;
            for (int y = 0; y < row.length; ++y) {
                const QRectF line = device(at.x() + blur.split.x(), at.y() + row.to + y, 1 + stretch.x(), 1);
                const QColor& colour = blur.across[size_t(row.from + y)];
                if (colour.alpha() > 0 && line.intersects(shown))
                    painter.fillRect(line, colour);
            }
        }
        // Inside the stretch both ways the shadow is one colour.
        const QRectF centre = device(at.x() + blur.split.x(), at.y() + blur.split.y(), 1 + stretch.x(), 1 + stretch.y());
        if (blur.centre.isValid() && centre.intersects(shown))
            for (const QRect& slice : Slices::rows(centre.toRect(), painter))
                painter.fillRect(slice, blur.centre);
        painter.restore();
    };
    if (!within) {
        pieces(QRectF(at, blur.size + QSize(stretch.x(), stretch.y())));
        return;
    }
    // Each part under a clip of its own: most pieces lie wholly outside it and are passed over,
    // with a pixel's room for how the clip rounds.
    for (const QRect& part : *within) {
        painter.save();
        painter.setClipRect(part, Qt::IntersectClip);
        pieces(QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio).adjusted(-1, -1, 1, 1));
        painter.restore();
    }
}
