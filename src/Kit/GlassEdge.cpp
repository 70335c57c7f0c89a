#include "Kit/GlassEdge.h"

#include "Motion/BoxBlur.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }

// Room around the outline for the half of the wide stroke outside it and its blur, so the
// blur sees the whole stroke.
constexpr double margin = GlassEdge::glowWidth / 2 + 4 * GlassEdge::glowBlur;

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

const QImage& GlassEdge::glow(double ratio)
{
    if (glowShape_ == shape_ && !glow_.isNull() && glow_.devicePixelRatio() == ratio)
        return glow_;
    const QRectF bounds = shape_.boundingRect();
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
        painter.strokePath(shape_, QPen(QBrush(fade), glowWidth));
    }
    glow_ = BoxBlur::blurred(layer, glowBlur * ratio);
    {
        // Only the inner half shows: the blurred stroke is cut to the outline. A composition
        // acts only where something is drawn, so what lies outside the outline is cleared.
        QPainter painter(&glow_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.scale(ratio, ratio);
        painter.translate(-area.topLeft());
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(area);
        outside.addPath(shape_);
        painter.fillPath(outside, Qt::black);
    }
    glow_.setDevicePixelRatio(ratio);
    glowShape_ = shape_;
    return glow_;
}

void GlassEdge::paint(QPainter& painter, bool moving)
{
    if (shape_.isEmpty())
        return;
    const QRectF bounds = shape_.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient rim(bounds.topLeft(), bounds.bottomLeft());
    rim.setColorAt(0, white(0));
    rim.setColorAt(0.25, white(0.10));
    rim.setColorAt(0.7, white(0.30));
    rim.setColorAt(1, white(0.62));
    painter.strokePath(shape_, QPen(QBrush(rim), rimWidth));
    const double ratio = painter.device()->devicePixelRatioF();
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    if (moving && !glow_.isNull() && glow_.devicePixelRatio() == ratio)
        painter.drawImage(area, glow_);
    else
        painter.drawImage(area.topLeft(), glow(ratio));
    painter.restore();
}

void GlassEdge::paintEvent(QPaintEvent*)
{
    const double opacity = std::clamp(opacity_, 0.0, 1.0);
    if (opacity <= 0.001)
        return;
    QPainter painter(this);
    painter.setOpacity(opacity);
    paint(painter, moving_);
}
