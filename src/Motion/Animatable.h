#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <array>

// How a value type splits into independent numbers that a curve can move one by one, and how
// it is put back together. A spring is linear, so moving the parts apart is exact.
template <typename T>
struct Animatable;

template <>
struct Animatable<double> {
    using Parts = std::array<double, 1>;
    static Parts split(double v) { return {v}; }
    static double join(const Parts& p) { return p[0]; }
};

template <>
struct Animatable<QPointF> {
    using Parts = std::array<double, 2>;
    static Parts split(const QPointF& v) { return {v.x(), v.y()}; }
    static QPointF join(const Parts& p) { return {p[0], p[1]}; }
};

template <>
struct Animatable<QSizeF> {
    using Parts = std::array<double, 2>;
    static Parts split(const QSizeF& v) { return {v.width(), v.height()}; }
    static QSizeF join(const Parts& p) { return {p[0], p[1]}; }
};

template <>
struct Animatable<QRectF> {
    using Parts = std::array<double, 4>;
    static Parts split(const QRectF& v) { return {v.x(), v.y(), v.width(), v.height()}; }
    static QRectF join(const Parts& p) { return {p[0], p[1], p[2], p[3]}; }
};

// Colours move through their sRGB channels and alpha; a spring's overshoot is clipped.
template <>
struct Animatable<QColor> {
    using Parts = std::array<double, 4>;
    static Parts split(const QColor& v)
    {
        const QColor c = v.isValid() ? v.toRgb() : QColor(0, 0, 0, 0);
        return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    }
    static QColor join(const Parts& p)
    {
        auto unit = [](double x) { return float(std::clamp(x, 0.0, 1.0)); };
        return QColor::fromRgbF(unit(p[0]), unit(p[1]), unit(p[2]), unit(p[3]));
    }
};
