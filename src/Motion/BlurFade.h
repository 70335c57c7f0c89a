#pragma once

#include "Motion/BoxBlur.h"

#include <QImage>
#include <QPointF>
#include <QRegion>

class QPainter;
class QRectF;
class QSizeF;

// A look a picture of a view can take on its way in or out: blurred by `radius` points, at
// `opacity`, scaled by `scale` about `anchor` (a point of the picture's rectangle in fractions
// of its size; the top centre unless set) and moved by `offset` points. The identity
// (0, 1, 1) draws the picture unchanged.
struct BlurFade {
    double radius = 0;
    double opacity = 1;
    double scale = 1;
    QPointF anchor{0.5, 0};
    QPointF offset{0, 0};

    static constexpr BlurFade identity() { return {0, 1, 1}; }

    // The look `progress` of the way from `from` to `to`; a spring's overshoot past 1 carries on.
    // The anchor is not mixed: it stays `from`'s.
    static BlurFade mix(const BlurFade& from, const BlurFade& to, double progress);

    // Where a picture laid out in `rect` is drawn once scaled about its anchor and moved.
    QRectF scaledRect(const QRectF& rect) const;

    // The share of the way between this look and the identity that a picture of `size` points,
    // at `ratio` device pixels a point, shows no more than a level of 255 of opacity and half a
    // device pixel of movement and blur over. 1 when the two look the same.
    double unseenShare(const QSizeF& size, double ratio) const;

    // Draws `picture`, made for `rect`, with this look. A negative radius draws sharp and the
    // opacity is clipped to 0...1, as an overshooting spring may carry both past their ends.
    void draw(QPainter& painter, const QRectF& rect, const QImage& picture) const;
    // The same for a picture drawn again every frame, whose smaller copies are kept.
    void draw(QPainter& painter, const QRectF& rect, BoxBlur::Shrunk& picture) const;

    // Where `image` is not clear: the tiles of `tile` pixels that hold a pixel drawn over with
    // anything, each grown by `grown` pixels.
    static QRegion shownTiles(const QImage& image, int tile, int grown);
    // Where `image` is one colour and not clear: the tiles of `tile` pixels whose pixels are all
    // the same, joined into rectangles of one colour each.
    static QList<BoxBlur::Solid> solidTiles(const QImage& image, int tile);

    bool operator==(const BlurFade&) const = default;
};
