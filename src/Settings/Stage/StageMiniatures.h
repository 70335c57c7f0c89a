#pragma once

#include "Model/Choices.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;
class Shadow;

// The drawn parts the stage's demonstrations are built from. Each draws from its arguments
// alone; sizes are in points, the stage's own coordinates.

// The stage's desktop: a gradient in the page's colour under three soft lights that glide
// between two places as `drift` goes from 0 to 1, and a shade darkening it downwards over them.
namespace StageWallpaper {
// A circle `size` across filled from the colour at 0.75 in its centre to nothing at its rim, at
// `opacity`.
struct Light {
    QColor color;
    double size;
    double opacity;
};
// The lights, back to front.
const std::array<Light, 3>& lights();
// Where a light's centre stands in `box` at `drift`.
QPointF centre(int light, const QRectF& box, double drift);
void paintBase(QPainter& painter, const QRectF& box, const QColor& color);
void paintLight(QPainter& painter, QPointF centre, const Light& light);
void paintShade(QPainter& painter, const QRectF& box);
// 7 s each way, eased in and out, for as long as the stage shows.
double drift(double seconds);
// The farthest a light goes from one end of the drift to the other on a stage `width` wide.
double travel(double width);
// The time after `seconds` of drift until the fastest light has moved `step` points: at least
// a 60th of a second, at most a quarter of a second where the lights turn.
double interval(double seconds, double width, double step);
}

// The miniature menu bar along the stage's top edge, 16 high.
namespace StageMenuBar {
void paint(QPainter& painter, double width);
}

// A small island outline hanging from `top` (its centre x and top y) with content `width`
// wide; the ears reach 5 beyond each side.
namespace MiniIsland {
QPainterPath outline(QPointF top, double width, double height, double radius);
// The content box inside the outline.
QRectF content(QPointF top, double width, double height);
// Body opacity: black at 0.8 − 0.55 × level with glass, solid without.
double bodyOpacity(bool glass, double level);
void paint(QPainter& painter, QPointF top, double width, double height, double radius, bool glass, double level,
    Shadow* shadow = nullptr);
// Where paint() draws, the shadow it is given included.
QRectF area(QPointF top, double width, double height);
}

namespace MiniCover {
void paint(QPainter& painter, const QRectF& box);
}

// A pointer arrow whose tip is at `tip`, with a ring under it that grows in as `click` goes to 1.
namespace MiniPointer {
void paint(QPainter& painter, QPointF centre, double click);
// Where paint() draws, ring and shadow included.
QRectF area(QPointF centre);
}

// The caption pill at the bottom of the stage, 24 high, 14 above the bottom edge.
namespace StageCaption {
QRectF frame(const QRectF& stage, const QString& text);
void paint(QPainter& painter, const QRectF& stage, const QString& text, double opacity = 1);
}

// The section menu under the island in miniature: at most the first six sections.
namespace MiniMenu {
QList<Pane> shown(const QList<Pane>& panes);
// The pill's size for a style and sections.
QSizeF size(MenuStyle style, const QList<Pane>& panes);
// Whether an item carries its section's title (only the first, in the compact style).
bool titled(MenuStyle style, bool first);
void paint(QPainter& painter, QPointF top, MenuStyle style, const QList<Pane>& panes, double opacity = 1);
QString symbol(Pane pane);
}
