#include "Kit/GlassEdge.h"

#include "Kit/Shadow.h"
#include "Kit/Stretch.h"
#include "Motion/BoxBlur.h"
#include "Motion/DevicePixels.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }

// Room around the outline for the half of the wide stroke outside it and its blur, so the
// blur sees the whole stroke.
constexpr double margin = GlassEdge::glowWidth / 2 + 4 * GlassEdge::glowBlur;

// The island's open outlines differ by section; their glows are kept.
constexpr size_t keptGlows = 4;

}

GlassEdge::GlassEdge(const QPainterPath& shape, QWidget* parent) : QWidget(parent), shape_(shape)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassEdge::setShape(const QPainterPath& shape, bool moving)
{
    if (shape_ == shape && moving_ == moving)
        return;
    shape_ = shape;
    moving_ = moving;
    update();
}

void GlassEdge::setOpacity(double opacity)
{
    if (opacity_ == opacity)
        return;
    opacity_ = opacity;
    update();
}

GlassEdge::Glow GlassEdge::made(const QPainterPath& reference, double ratio, double cut)
{
    const QRectF bounds = reference.boundingRect();
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    QImage layer((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.translate(-area.topLeft());
        QLinearGradient fade(bounds.topLeft(), bounds.bottomLeft());
        fade.setColorAt(0.5, white(0));
        fade.setColorAt(1, white(0.16));
        painter.strokePath(reference, QPen(QBrush(fade), glowWidth));
    }
    QImage blurred = BoxBlur::blurred(layer, glowBlur * ratio);
    {
        // Only the inner half shows: the blurred stroke is cut to the outline. A composition
        // acts only where something is drawn, so what lies outside the outline is cleared.
        QPainter painter(&blurred);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.scale(ratio, ratio);
        painter.translate(-area.topLeft());
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(area);
        outside.addPath(reference);
        painter.fillPath(outside, Qt::black);
    }
    Glow glow;
    glow.reference = reference;
    glow.ratio = ratio;
    glow.size = blurred.size();
    glow.split = cut < 0 ? -1 : int(std::floor((cut - area.left()) * ratio));
    glow.clear = clearParts(blurred, glow.split);
    glow.image = Stretch::spread(blurred, QPoint(glow.split, -1));
    return glow;
}

GlassEdge::Clear GlassEdge::clearParts(const QImage& glow, int split)
{
    const auto row = [&](int y) { return reinterpret_cast<const QRgb*>(glow.constScanLine(y)); };
    const auto shows = [&](int x, int y) { return qAlpha(row(y)[x]) != 0; };
    const int width = glow.width();
    const int height = glow.height();
    int first = 0;
    while (first < height && std::none_of(row(first), row(first) + width, [](QRgb pixel) { return qAlpha(pixel) != 0; }))
        ++first;
    Clear clear{QRect(0, 0, width, first), QRect()};
    if (split < 0 || split >= width)
        return clear;
    int left = 0;
    int right = width;
    int bottom = 0;
    for (; bottom < height && !shows(split, bottom); ++bottom) {
        int x = split;
        while (x > left && !shows(x - 1, bottom))
            --x;
        left = x;
        x = split + 1;
        while (x < right && !shows(x, bottom))
            ++x;
        right = x;
    }
    clear.middle = QRect(left, 0, right - left, bottom);
    return clear;
}

const GlassEdge::Glow& GlassEdge::glow(const QPainterPath& reference, double ratio, double cut)
{
    auto found = std::find_if(kept_.begin(), kept_.end(),
                              [&](const Glow& glow) { return glow.ratio == ratio && glow.reference == reference; });
    if (found == kept_.end()) {
        ++blurs_;
        if (kept_.size() >= keptGlows)
            kept_.pop_back();
        kept_.insert(kept_.begin(), made(reference, ratio, cut));
    } else if (found != kept_.begin()) {
        std::rotate(kept_.begin(), found, found + 1);
    }
    return kept_.front();
}

GlassEdge::Rim GlassEdge::madeRim(const QPainterPath& shape, double ratio, const QPen& pen)
{
    // Room for the stroke's outer half and its smoothing, in whole device pixels, so that the
    // picture's pixels are the device's and a copy of them is what the stroke would draw.
    const double reach = pen.widthF() / 2 + 1;
    const QRectF bounds = shape.boundingRect().adjusted(-reach, -reach, reach, reach);
    const QRect area = QRectF(bounds.topLeft() * ratio, bounds.size() * ratio).toAlignedRect();
    Rim rim;
    rim.shape = shape;
    rim.ratio = ratio;
    rim.at = area.topLeft();
    rim.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    rim.image.fill(Qt::transparent);
    {
        QPainter painter(&rim.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.scale(ratio, ratio);
        painter.strokePath(shape, pen);
    }
    // Only the band along the outline shows: the sides, and below the clear middle the bottom.
    const QRect all = rim.image.rect();
    const Clear clear = clearParts(rim.image, all.width() / 2);
    const int top = clear.top.height();
    const QRect middle = clear.middle.isEmpty() ? QRect(all.width(), 0, 0, 0) : clear.middle;
    for (const QRect& part : {QRect(QPoint(0, top), QPoint(middle.left() - 1, all.bottom())),
                               QRect(QPoint(middle.right() + 1, top), all.bottomRight()),
                               QRect(QPoint(middle.left(), std::max(top, middle.bottom() + 1)), QPoint(middle.right(), all.bottom()))})
        if (part.isValid())
            rim.parts.push_back(part);
    return rim;
}

void GlassEdge::paintRim(QPainter& painter, const QPen& pen, bool moving)
{
    // While the outline moves each frame draws a new one: it is stroked. At rest the same outline
    // is drawn again under changing content: it is copied from a picture of its stroke, which
    // lays down the same pixels where the picture's pixels are the device's (a plain scale, whole
    // pixels off; a widget rendered into another device may be scaled by more than its ratio).
    const std::optional<double> scale = DevicePixels::scale(painter);
    if (moving || !scale) {
        painter.strokePath(shape_, pen);
        return;
    }
    const double ratio = *scale;
    if (rim_.ratio != ratio || rim_.shape != shape_) {
        rim_ = madeRim(shape_, ratio, pen);
        ++rimPictures_;
    }
    painter.save();
    painter.scale(1 / ratio, 1 / ratio);
    // The sides are as tall as the island: copied in slices, each blended on this thread (see
    // Slices).
    for (const QRect& part : rim_.parts)
        for (const QRect& slice : Slices::cut(part, Slices::plainRows))
            painter.drawImage(rim_.at + slice.topLeft(), rim_.image, slice);
    painter.restore();
}

void GlassEdge::paint(QPainter& painter, bool moving)
{
    if (shape_.isEmpty())
        return;
    const QRectF bounds = shape_.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient rim(bounds.topLeft(), bounds.bottomLeft());
    rim.setColorAt(0, white(0));
    rim.setColorAt(0.25, white(0.10));
    rim.setColorAt(0.7, white(0.30));
    rim.setColorAt(1, white(0.62));
    paintRim(painter, QPen(QBrush(rim), rimWidth), moving);
    const double ratio = painter.device()->devicePixelRatioF();

    // The outline at the origin with its straight middle squeezed to what the blur needs to
    // look the same however wide the middle is: far enough from the corners on both sides.
    QPainterPath reference = shape_.translated(-bounds.topLeft());
    double cut = -1;
    int stretch = 0;
    const Shadow::Band free = Shadow::band(reference, Qt::Horizontal);
    const double room = 2 * margin + 2;
    if (free.length() > room) {
        const double by = free.length() - room;
        reference = Shadow::squeezed(reference, Qt::Horizontal, free.to, by);
        cut = free.from + room / 2;
        stretch = int(std::lround(by * ratio));
    }
    // Rounding errors of the move, far below what a blur shows, would make the same outline new.
    for (int i = 0; i < reference.elementCount(); ++i) {
        const QPainterPath::Element e = reference.elementAt(i);
        reference.setElementPositionAt(i, std::round(e.x * 64) / 64, std::round(e.y * 64) / 64);
    }

    // While the outline moves the last glow is drawn over it instead of blurring a new one each
    // frame: its middle stretched to the width, the whole scaled to the height.
    const bool reuse = moving && !kept_.empty() && kept_.front().ratio == ratio;
    const Glow& glow = reuse ? kept_.front() : this->glow(reference, ratio, cut);
    const QRect drawn = QRectF((bounds.topLeft() - QPointF(margin, margin)) * ratio,
                               (bounds.size() + QSizeF(2 * margin, 2 * margin)) * ratio)
                            .toRect();
    const int by = reuse ? drawn.width() - glow.size.width() : stretch;
    // Scaled, the glow's outline is laid on the one drawn and its margins scale with it: the
    // glow is cut along its outline, and that cut must not land inside a taller island.
    int top = drawn.y();
    int height = glow.size.height();
    if (reuse) {
        const double edge = margin * ratio;
        const double scale = bounds.height() * ratio / (glow.size.height() - 2 * edge);
        top = int(std::lround(bounds.top() * ratio - edge * scale));
        height = int(std::lround(glow.size.height() * scale));
    }
    // Drawn in device pixels: an unscaled piece is then a plain copy, not a scaled drawing.
    painter.scale(1 / ratio, 1 / ratio);
    const auto device = [](int x, int y, int w, int h) { return QRectF(x, y, w, h); };
    // Scaled only while the outline moves, and then without smoothing, which the soft glow
    // does not show: with it Qt draws every piece, scaled or not, the slow way.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Only the pieces that reach `shown` (in device pixels) are drawn.
    const auto drawGlow = [&](const QRectF& shown) {
        const auto piece = [&](const QRectF& target, const QRectF& source) {
            if (target.intersects(shown))
                painter.drawImage(target, glow.image, source);
        };
        if (glow.split < 0 || by < 0) {
            piece(device(drawn.x(), top, drawn.width(), height), QRectF(glow.image.rect()));
        } else if (height != glow.size.height()) {
            // The left part, the middle stretched in one piece, the right part.
            const int right = glow.size.width() - glow.split - 1;
            piece(device(drawn.x(), top, glow.split, height), QRectF(0, 0, glow.split, glow.size.height()));
            piece(device(drawn.x() + glow.split, top, 1 + by, height),
                QRectF(glow.split, 0, Stretch::tile, glow.size.height()));
            piece(device(drawn.x() + glow.split + 1 + by, top, right, height),
                QRectF(glow.split + Stretch::tile, 0, right, glow.size.height()));
        } else {
            for (const Stretch::Piece& column : Stretch::pieces(glow.size.width(), glow.split, by)) {
                if (column.length > 0)
                    piece(device(drawn.x() + column.to, top, column.length, height),
                        QRectF(column.from, 0, column.length, glow.size.height()));
            }
        }
    };
    if (glow.split < 0 || by < 0) {
        drawGlow(drawn);
        painter.restore();
        return;
    }
    // Most of the glow is clear (all of its upper half and its middle): those pixels are left
    // out. Rows may be scaled, so a pixel's margin keeps what is left out inside the clear part.
    const double scale = double(height) / glow.size.height();
    const auto skipped = [&](const QRect& part) {
        const int right = part.right() + (part.right() > glow.split ? by : 0);
        return QRect(QPoint(drawn.x() + part.left() + 1, top + int(std::ceil(part.top() * scale)) + 1),
                     QPoint(drawn.x() + right - 1, top + int(std::floor((part.bottom() + 1) * scale)) - 2));
    };
    QRegion drawnPart(drawn.x(), top, drawn.width(), height);
    for (const QRect& part : {glow.clear.top, glow.clear.middle})
        if (!part.isEmpty())
            drawnPart -= skipped(part);
    // Each rectangle of what is drawn under a clip of its own: Qt copies and scales pictures
    // the fast way only under a rectangular clip; in slices, each blended on this thread.
    for (const QRect& part : drawnPart)
        for (const QRect& slice : Slices::cut(part, Slices::plainRows)) {
            painter.save();
            painter.setClipRect(slice, Qt::IntersectClip);
            drawGlow(slice);
            painter.restore();
        }
    painter.restore();
}

bool GlassEdge::reaches(const QRegion& region)
{
    if (bandShape_ != shape_) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * (margin + 1));
        // In whole pixels, a pixel wider on each side than the band.
        band_ = QRegion(stroker.createStroke(shape_).toFillPolygon().toPolygon(), Qt::WindingFill);
        band_ += band_.translated(1, 1) + band_.translated(-1, -1);
        bandShape_ = shape_;
    }
    return region.intersects(band_);
}

void GlassEdge::paintEvent(QPaintEvent* event)
{
    const double opacity = std::clamp(opacity_, 0.0, 1.0);
    if (opacity <= Motion::invisible)
        return;
    // What moves deep inside the island (the level bars, a clock) repaints there many times a
    // second: the rim and its glow lie along the outline, and draw nothing in such a repaint.
    if (!moving_ && !reaches(event->region()))
        return;
    QPainter painter(this);
    painter.setOpacity(opacity);
    paint(painter, moving_);
}
