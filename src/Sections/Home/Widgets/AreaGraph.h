#pragma once

#include "Motion/Animated.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>

class QPainter;

// A scrolling area graph of the last samples, oldest first: a soft line over a fading fill.
// About the last 24 of 40 samples fit; each new sample glides the graph left by one step over
// a second instead of jumping.
// Its owner paints it into a frame of its choosing, in the owner's own coordinates; the glide
// asks for a frame each time it has moved `unseen`, and a frame repaints that frame only, and
// only once the graph has moved half that or more (frames that other motions of the window ask
// for come more often).
class AreaGraph {
public:
    AreaGraph(QWidget* owner, const QColor& color);

    // Draws the last `filled` of `values`; a change of the series starts a glide when a line is
    // drawn. Repaints the frame the graph was last drawn in.
    void setValues(const QList<double>& values, int filled);
    void setColor(const QColor& color);
    double shift() const { return shift_.value(); }

    // The distance between two samples for a graph `width` wide holding `count` samples.
    static double step(double width, int count);
    // Where the drawn samples lie on a canvas `width` + step wide and `height` high (the newest at
    // its right edge); none when fewer than two are drawn.
    static QList<QPointF> points(const QList<double>& values, int filled, double width, double height);

    // How far, in device pixels, the glide moves the graph between two of its frames.
    static constexpr double unseen = 0.25;

    void paint(QPainter& painter, const QRectF& frame);

    // How many times the line's glow was made; for tests.
    int glows() const { return glows_; }

private:
    bool drawsLine(int filled) const;
    void glided();

    QWidget* owner_;
    QList<double> values_;
    int filled_ = 0;
    bool shown_ = false;
    QColor color_;
    // The glide's value belongs to a hidden child: its frames repaint only the graph.
    QWidget* motion_;
    Animated<double> shift_;
    // Where the graph was last drawn, at which pixel ratio, and the glide's value last asked for.
    QRectF frame_;
    double ratio_ = 1;
    double askedShift_ = 0;
    // The blurred glow of the line: the same for every step of a glide, so made once a series.
    struct Glow {
        QList<double> values;
        int filled = 0;
        QSizeF size;
        QColor color;
        double ratio = 0;
        bool operator==(const Glow&) const = default;
    };
    Glow glowKey_;
    QImage glow_;
    int glows_ = 0;
};
