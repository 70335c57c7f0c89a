/*
 * Renders a drawing into an image once and hands that image out until its pixel size, its ratio or
 * the stale flag calls for another round. paint() goes through of(), which also records the box of
 * pixels in use, and then copies just that box. The ratio comes from the painter's paint engine,
 * so the painter must be active.
 */
#include "Kit/KeptPicture.h"

#include <QPaintEngine>
#include <QPainter>

namespace {

// The rows and columns of `image` that hold a pixel not wholly transparent.
QRect usedPart(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.rect();
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && row[first] == 0)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        // Needs no bound: the row has a nonzero pixel at `first`, so the walk stops there at the
        // latest.
        while (row[last] == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

double KeptPicture::ratioOf(QPainter& painter) { return painter.paintEngine()->paintDevice()->devicePixelRatioF(); }

const QImage& KeptPicture::of(QPainter& painter, QSizeF size, const std::function<void(QPainter&)>& draw)
{
    const double ratio = ratioOf(painter);
    // At least one pixel each way, since a QImage of zero size is null and cannot be painted on.
    const QSize pixels = (size * ratio).toSize().expandedTo(QSize(1, 1));
    if (image_.isNull() || image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        image_ = QImage(pixels, format_);
        image_.setDevicePixelRatio(ratio);
        stale_ = true;
    }
    if (stale_) {
        // Cleared before the drawing, so that a renew() made from within `draw` still counts at
        // the next request.
        stale_ = false;
        if (image_.hasAlphaChannel())
            image_.fill(Qt::transparent);
        {
            QPainter into(&image_);
            draw(into);
        }
        used_ = usedPart(image_);
    }
    return image_;
}

void KeptPicture::paint(QPainter& painter, QPointF at, QSizeF size, const std::function<void(QPainter&)>& draw)
{
    const QImage& image = of(painter, size, draw);
    if (used_.isEmpty())
        return;
    const double ratio = image.devicePixelRatio();
    // From pixels to points: at ratio 2 a used box at pixel (10, 4), 40 × 20 large, lands 5 and 2
    // points past `at` and measures 20 × 10.
    copy(painter, QRectF(at + QPointF(used_.topLeft()) / ratio, QSizeF(used_.size()) / ratio), image, used_);
}

void KeptPicture::copy(QPainter& painter, const QRectF& target, const QImage& image, const QRect& source)
{
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image, source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
