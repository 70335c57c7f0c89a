#include "Kit/Shadow.h"

#include "Motion/BoxBlur.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double reduction = 0.25;

} // namespace

void Shadow::paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset)
{
    if (color.alphaF() <= 0 || shape.isEmpty())
        return;
    if (shape != shape_ || color != color_ || radius != radius_) {
        shape_ = shape;
        color_ = color;
        radius_ = radius;
        // A blur of radius r reaches about r past the edge; the margin leaves room for its tail.
        const double margin = radius * 1.5 + 2;
        area_ = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
        const QSize pixels(int(std::ceil(area_.width() * reduction)), int(std::ceil(area_.height() * reduction)));
        QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter fill(&mask);
        fill.setRenderHint(QPainter::Antialiasing);
        fill.scale(reduction, reduction);
        fill.translate(-area_.topLeft());
        fill.fillPath(shape, color);
        fill.end();
        image_ = BoxBlur::blurred(mask, radius * 0.5 * reduction);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area_.translated(offset), image_);
    painter.restore();
}
