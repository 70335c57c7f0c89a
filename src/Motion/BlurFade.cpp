#include "Motion/BlurFade.h"

#include "Motion/BoxBlur.h"
#include "Motion/Slices.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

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
    BoxBlur::Shrunk shrunk{picture, {}};
    draw(painter, rect, shrunk);
}

void BlurFade::draw(QPainter& painter, const QRectF& rect, BoxBlur::Shrunk& picture) const
{
    const double alpha = std::clamp(opacity, 0.0, 1.0);
    if (alpha <= 0 || picture.picture.isNull() || scale <= 0)
        return;
    const double ratio = picture.picture.devicePixelRatio();
    const BoxBlur::Reduced blurred = BoxBlur::reduced(picture, std::max(0.0, radius) * ratio);
    const QRectF target = scaledRect(rect);
    for (const QRect& slice : Slices::rows(target.toAlignedRect(), painter)) {
        painter.save();
        painter.setClipRect(slice, Qt::IntersectClip);
        painter.setOpacity(painter.opacity() * alpha);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, blurred.image, QRectF(blurred.image.rect()));
        painter.restore();
    }
}
