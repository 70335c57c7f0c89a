#pragma once

#include "Motion/Animated.h"

#include <QColor>
#include <QList>
#include <QPainterPath>

class QPainter;

// A scrolling area graph of the last samples, oldest first: a soft line over a fading fill.
// About the last 24 of 40 samples fit; each new sample glides the graph left by one step over
// a second instead of jumping.
// Its owner paints it into a frame of its choosing.
class AreaGraph {
public:
    AreaGraph(QWidget* owner, const QColor& color);

    // Draws the last `filled` of `values`; a change of the series starts a glide.
    void setValues(const QList<double>& values, int filled);
    void setColor(const QColor& color);
    double shift() const { return shift_.value(); }

    // The distance between two samples for a graph `width` wide holding `count` samples.
    static double step(double width, int count);
    // Where the drawn samples lie on a canvas `width` + step wide and `height` high (the newest at
    // its right edge); none when fewer than two are drawn.
    static QList<QPointF> points(const QList<double>& values, int filled, double width, double height);

    void paint(QPainter& painter, const QRectF& frame) const;

private:
    QWidget* owner_;
    QList<double> values_;
    int filled_ = 0;
    bool shown_ = false;
    QColor color_;
    Animated<double> shift_;
};
