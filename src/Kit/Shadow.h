#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// A soft drop shadow of a shape, as the platform's view shadows draw it: the shape filled in
// `color`, blurred by `radius` points and moved by `offset`. A shadow is soft, so it is blurred
// on a copy a quarter of the size and kept until the shape or the look changes.
class Shadow {
public:
    void paint(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset);

private:
    QImage image_;
    QRectF area_;
    QPainterPath shape_;
    QColor color_;
    double radius_ = -1;
};
