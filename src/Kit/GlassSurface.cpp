/*
 * Paints a backing, a dark vertical shade and a white sheen over a rectangle, their strengths all
 * derived from one level. shade() turns the level into numbers, and the stop helpers turn those
 * into gradients. paint() draws from them and layers() computes the same colours without painting,
 * so a change to one of the two has to be made in the other as well.
 */
#include "Kit/GlassSurface.h"

#include "Kit/Frosted.h"
#include "Model/Showcase.h"
#include "Motion/Slices.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

GlassSurface::GlassSurface(double level, QWidget* parent) : QWidget(parent), level_(level)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassSurface::setLevel(double level)
{
    if (level_ == level)
        return;
    level_ = level;
    update();
}

GlassSurface::Shade GlassSurface::shade(double level)
{
    const double l = std::clamp(level, 0.0, 1.0);
    // Each strength is linear in the level: 0.5 gives a backing of 0.7, shade alphas of 0.46, 0.31
    // and 0.23, and a sheen of 0.095.
    return {1 - 0.6 * l, 0.66 - 0.4 * l, 0.46 - 0.3 * l, 0.34 - 0.22 * l, 0.05 + 0.09 * l};
}

namespace {

QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }

QGradientStops shadeStops(const GlassSurface::Shade& s)
{
    return {{0, black(s.top)}, {0.4, black(s.middle)}, {1, black(s.bottom)}};
}

QGradientStops sheenStops(const GlassSurface::Shade& s)
{
    return {{0.55, QColor::fromRgbF(1, 1, 1, 0)}, {1, QColor::fromRgbF(1, 1, 1, float(s.sheen))}};
}

// A gradient's colour at `at`, its stops mixed as premultiplied colours the way Qt mixes them.
QColor stopAt(const QGradientStops& stops, double at)
{
    if (at <= stops.first().first)
        return stops.first().second;
    // Needs the stops in ascending order: the first one at or beyond `at` closes the interval that
    // holds it.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (at > stops[i].first)
            continue;
        const double share = (at - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
        const QColor a = stops[i - 1].second;
        const QColor b = stops[i].second;
        const double alpha = a.alphaF() + (b.alphaF() - a.alphaF()) * share;
        // Avoids dividing by zero below, where the mixed colour is turned back from premultiplied.
        if (alpha <= 0)
            return QColor::fromRgbF(0, 0, 0, 0);
        const auto mix = [&](double x, double y) {
            return float(std::clamp((x * a.alphaF() + (y * b.alphaF() - x * a.alphaF()) * share) / alpha, 0.0, 1.0));
        };
        return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()), float(alpha));
    }
    return stops.last().second;
}

} // namespace

void GlassSurface::paint(QPainter& painter, const QRectF& rect, double level)
{
    const Shade s = shade(level);
    // Both gradients span the whole rectangle, not one slice, so that neighbouring slices meet
    // without a step in colour.
    QLinearGradient shadeGradient(rect.topLeft(), rect.bottomLeft());
    shadeGradient.setStops(shadeStops(s));
    QLinearGradient sheen(rect.topLeft(), rect.bottomLeft());
    sheen.setStops(sheenStops(s));
    // Slice by slice: under a rounded clip the fills of a whole island are more spans than Qt
    // blends on this thread.
    Slices::paint(painter, rect, Slices::roundRows, [&] {
        if (!Showcase::folder()) {
            painter.save();
            // Multiplied in, so that a fade already set on the painter still counts: 0.5 with a
            // backing of 0.4 gives 0.2.
            painter.setOpacity(painter.opacity() * s.backing);
            QPainterPath area;
            area.addRect(rect);
            Frosted::paint(painter, area);
            painter.restore();
        }
        painter.fillRect(rect, shadeGradient);
        painter.fillRect(rect, sheen);
    });
}

QList<QColor> GlassSurface::layers(double level, double at)
{
    const Shade s = shade(level);
    QList<QColor> list;
    if (!Showcase::folder()) {
        QColor backing = Frosted::tone();
        backing.setAlphaF(float(backing.alphaF() * s.backing));
        list << backing;
    }
    list << stopAt(shadeStops(s), at) << stopAt(sheenStops(s), at);
    return list;
}

void GlassSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), level_);
}
