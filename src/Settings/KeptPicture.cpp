/*
 * Keeps a drawing as an image and repeats it until the size or pixel ratio changes or stale_ is
 * set. paint() gets the image from of() and hands it to copy(), which puts it on the painter.
 */
#include "Settings/KeptPicture.h"

#include <QPaintEngine>
#include <QPainter>

// The painter must be active, since without an engine there is no device to ask.
double KeptPicture::ratioOf(QPainter& painter) { return painter.paintEngine()->paintDevice()->devicePixelRatioF(); }

const QImage& KeptPicture::of(QPainter& painter, QSizeF size, const std::function<void(QPainter&)>& draw)
{
    const double ratio = ratioOf(painter);
    // At least one pixel each way: an empty QImage is null and cannot be painted on.
    const QSize pixels = (size * ratio).toSize().expandedTo(QSize(1, 1));
    if (image_.isNull() || image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        image_ = QImage(pixels, format_);
        image_.setDevicePixelRatio(ratio);
        stale_ = true;
    }
    if (stale_) {
        stale_ = false;
        // An opaque image is not cleared, so draw must cover all of it.
        if (image_.hasAlphaChannel())
            image_.fill(Qt::transparent);
        QPainter into(&image_);
        draw(into);
    }
    return image_;
}

void KeptPicture::paint(QPainter& painter, QPointF at, QSizeF size, const std::function<void(QPainter&)>& draw)
{
    const QImage& image = of(painter, size, draw);
    // The target is the image's own size, not the requested one, so rounding to whole pixels does
    // not stretch it.
    copy(painter, QRectF(at, image.deviceIndependentSize()), image, image.rect());
}

void KeptPicture::copy(QPainter& painter, const QRectF& target, const QImage& image, const QRect& source)
{
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image, source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
