/*
 * Paints the small pieces of a stage demonstration: wallpaper, menu bar, island, cover, pointer,
 * caption and section menu. No piece remembers anything between calls, so the caller passes
 * position, click, level or opacity anew for every frame. Where a piece takes an opacity it
 * multiplies the painter's own, so a caller can fade a whole scene. The size, frame and area
 * functions repeat the numbers their paint functions use, so each pair has to change together. For
 * the wallpaper, seconds go through drift() to centre(), and the layers go base, lights, shade.
 */
#include "Settings/Stage/StageMiniatures.h"

#include "Island/NotchShape.h"
#include "Kit/Shadow.h"
#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/SystemFont.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }
QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// The radius is half the height, so the short ends become half circles.
QPainterPath capsule(const QRectF& box)
{
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return path;
}

void symbol(QPainter& painter, const QString& name, QPointF centre, double size, const QColor& color,
    QFont::Weight weight = QFont::Normal)
{
    // Callers think in centres, so the square that Symbols::paint() fills is laid evenly around
    // the point.
    const double side = Symbols::side(size);
    Symbols::paint(painter, name, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), color, {weight});
}

} // namespace

namespace StageWallpaper {

namespace {

// Seconds for one way of the drift; there and back takes twice this.
constexpr double leg = 7;

// A light's place off the stage's centre at either end of the drift: a share of the stage's
// width and points across, points down.
struct Place {
    double share;
    double x;
    double y;
    QPointF on(double width) const { return {share * width + x, y}; }
};

struct Way {
    Place from;
    Place to;

    // A straight line between the two places: 0 gives `from` and 1 gives `to`. Easing is already
    // in `drift`, so none is added here.
    QPointF at(double width, double drift) const
    {
        const QPointF start = from.on(width);
        return start + (to.on(width) - start) * drift;
    }
};

// Entry i is the way of light i in lights(), so both lists need the same order and length. On a
// stage 400 wide the first light goes from (-104, -30) to (120, 50) off the centre.
const Way ways[] = {
    {{-0.26, 0, -30}, {0.30, 0, 50}},
    {{0.22, 0, 70}, {-0.32, 0, -30}},
    {{0, -90, 80}, {0, 70, 110}},
};

// How far along its way the drift is, 0 to 1, whichever way it goes.
double along(double seconds)
{
    // The remainder runs from 0 up to 2, and its second half is folded back: 3.5 s gives 0.5, 8.75
    // s gives 1.25 and so 0.75 on the way home. Negative times count as 0.
    const double at = std::fmod(std::max(seconds, 0.0), 2 * leg) / leg;
    return at <= 1 ? at : 2 - at;
}

} // namespace

const std::array<Light, 3>& lights()
{
    static const std::array<Light, 3> all{{
        {rgb(1.0, 0.45, 0.72), 300, 1},
        {rgb(0.30, 0.82, 1.0), 340, 1},
        {Qt::white, 200, 0.4},
    }};
    return all;
}

// `light` indexes both lights() and the ways, so it must be 0, 1 or 2. Only the width of `box`
// stretches the way; the vertical offsets stay in points.
QPointF centre(int light, const QRectF& box, double drift)
{
    return box.center() + ways[light].at(box.width(), drift);
}

double drift(double seconds)
{
    // Smoothstep: its slope is 0 at both ends, so a light slows to a stop before it turns. At 8.75
    // s t is 0.75 and the result about 0.84.
    const double t = along(seconds);
    return t * t * (3 - 2 * t);
}

double travel(double width)
{
    // Which light goes farthest depends on the width, so all are measured. At 400 wide the first
    // covers about 237.9 points, the second 238.0 and the third 162.8; at 500 wide the first
    // leads.
    double farthest = 0;
    for (const Way& way : ways) {
        const QPointF moved = way.at(width, 1) - way.at(width, 0);
        farthest = std::max(farthest, std::hypot(moved.x(), moved.y()));
    }
    return farthest;
}

double interval(double seconds, double width, double step)
{
    const double t = along(seconds);
    // 6t(1 - t) is the slope of the smoothstep in drift(), and dividing by `leg` makes it a rate
    // per second. At 400 wide and mid-way this is 238 × 1.5 / 7, about 51 points a second, so a
    // step of 1 point takes about 0.02 s.
    const double speed = travel(width) * 6 * t * (1 - t) / leg;
    // At a turn the speed is 0, so the longest wait stands in for a division by zero. The clamp
    // also keeps the wait short enough to notice the light picking up speed again.
    return std::clamp(speed > 0 ? step / speed : 0.25, 1.0 / 60, 0.25);
}

void paintBase(QPainter& painter, const QRectF& box, const QColor& color)
{
    QLinearGradient base(box.topLeft(), box.bottomRight());
    base.setColorAt(0, color);
    base.setColorAt(1, rgb(0.18, 0.10, 0.46));
    painter.fillRect(box, base);
}

void paintLight(QPainter& painter, QPointF centre, const Light& light)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies into the gradient's own alpha: the white light at 0.4 is 0.3 opaque at its
    // centre.
    painter.setOpacity(painter.opacity() * light.opacity);
    QRadialGradient gradient(centre, light.size / 2);
    QColor inner = light.color;
    inner.setAlphaF(0.75f);
    // The rim keeps the light's colour and loses only its alpha, so the circle ends without a
    // visible edge.
    QColor outer = light.color;
    outer.setAlphaF(0);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(1, outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, light.size / 2, light.size / 2);
    painter.restore();
}

void paintShade(QPainter& painter, const QRectF& box)
{
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, black(0));
    shade.setColorAt(1, black(0.3));
    painter.fillRect(box, shade);
}

} // namespace StageWallpaper

namespace StageMenuBar {

// Two cursors lay out the bar: `x` runs right from the left margin of 12, `right` runs left from
// the right one. Each item is followed by a gap of 9, so a changed item width must also change the
// step after it.
void paint(QPainter& painter, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width, 16), black(0.22));
    double x = 12;
    symbol(painter, QStringLiteral("applelogo"), {x + 5, 8}, 9, white(0.9), QFont::DemiBold);
    // The logo has a slot 10 wide, centred at 17, so the first title starts at 31 and the next
    // ones at 74, 103 and 138.
    x += 10 + 9;
    for (double title : {34.0, 20.0, 26.0, 22.0}) {
        painter.fillPath(capsule(QRectF(x, 6, title, 4)), white(0.6));
        x += title + 9;
    }
    double right = width - 12;
    painter.fillPath(capsule(QRectF(right - 30, 6, 30, 4)), white(0.6));
    // On a bar 400 wide the pill spans 358 to 388, the battery is centred at 343 and the wifi
    // symbol at 323.
    right -= 30 + 9;
    symbol(painter, QStringLiteral("battery.75percent"), {right - 6, 8}, 9, white(0.9));
    right -= 12 + 9;
    symbol(painter, QStringLiteral("wifi"), {right - 5, 8}, 8, white(0.9), QFont::Bold);
    painter.restore();
}

} // namespace StageMenuBar

namespace MiniIsland {

QPainterPath outline(QPointF top, double width, double height, double radius)
{
    // The box is 10 wider than the content to give each ear its 5, the same 5 that is handed to
    // NotchShape.
    return NotchShape{5, radius}.path(QRectF(top.x() - (width + 10) / 2, top.y(), width + 10, height));
}

QRectF content(QPointF top, double width, double height) { return {top.x() - width / 2, top.y(), width, height}; }

// At level 0 glass is 0.8 opaque, at 0.5 it is 0.525 and at 1 it is 0.25. Without glass the level
// has no effect.
double bodyOpacity(bool glass, double level) { return glass ? 0.8 - 0.55 * level : 1; }

QRectF area(QPointF top, double width, double height)
{
    // The shadow: radius 9, 6 down.
    const double reach = Shadow::reach(9) + 1;
    // The offset of 6 is added only at the bottom, as the shadow falls downwards. The 9 and the 6
    // must match those in paint(), or a repaint of this area would leave bits of shadow behind.
    return QRectF(top.x() - (width + 10) / 2, top.y(), width + 10, height).adjusted(-reach, -reach, reach, reach + 6);
}

void paint(QPainter& painter, QPointF top, double width, double height, double radius, bool glass, double level,
    Shadow* shadow)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline(top, width, height, radius);
    // A null shadow means the island is drawn without one.
    if (shadow)
        shadow->paint(painter, shape, black(0.35), 9, QPointF(0, 6));
    painter.fillPath(shape, black(bodyOpacity(glass, level)));
    // Glass adds a thin white veil and a hairline rim over the translucent black. The brush is
    // cleared first, as drawPath() would otherwise fill the shape again.
    if (glass) {
        painter.fillPath(shape, white(0.07));
        painter.setPen(QPen(white(0.25), 0.7));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

} // namespace MiniIsland

namespace MiniCover {

// The corner radius and the note both scale with the box's width: a cover 40 wide gets a radius of
// 10.4 and a note of size 18.
void paint(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, rgb(1.0, 0.42, 0.55));
    gradient.setColorAt(1, rgb(1.0, 0.66, 0.2));
    painter.fillPath(SmoothCorners::path(box, 0.26 * box.width()), gradient);
    symbol(painter, QStringLiteral("music.note"), box.center(), 0.45 * box.width(), Qt::white, QFont::Bold);
    painter.restore();
}

} // namespace MiniCover

namespace MiniPointer {

void paint(QPainter& painter, QPointF centre, double click)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring grows and brightens together. At click 0 its radius is 5.1 but its alpha is 0, so
    // nothing shows; at 0.5 it is 11.05 at alpha 0.21, and at 1 it is 17 at 0.42.
    const double ring = 17 * (0.3 + 0.7 * click);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.42 * click));
    painter.drawEllipse(centre, ring, ring);
    // The arrow's tip sits a little up and left of the symbol box's centre, as the glyph does.
    const double side = Symbols::side(16);
    const QRectF box(centre.x() - side / 2, centre.y() - side / 2, side, side);
    // The dark copy, one point lower, has to go first so that the white arrow covers all but its
    // lower edge.
    Symbols::paint(painter, QStringLiteral("cursorarrow"), box.translated(0, 1), black(0.65), {QFont::Bold});
    Symbols::paint(painter, QStringLiteral("cursorarrow"), box, Qt::white, {QFont::Bold});
    painter.restore();
}

QRectF area(QPointF centre)
{
    // Takes the larger of the full ring and half the arrow's box with its shadow's drop of 1, then
    // adds 1 for soft edges. It ignores the click, so one area serves the whole press.
    const double reach = std::max(17.0, Symbols::side(16) / 2 + 1) + 1;
    return {centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach};
}

} // namespace MiniPointer

namespace StageCaption {

namespace {
// Shared by frame() and paint(), so the pill is measured in the font it is written in.
QFont font() { return SystemFont::of(11, QFont::DemiBold); }
} // namespace

QRectF frame(const QRectF& stage, const QString& text)
{
    // The 22 is 11 of padding on each side of the text. On a stage whose bottom is at 200 the pill
    // runs from 162 to 186.
    const double width = QFontMetricsF(font()).horizontalAdvance(text) + 22;
    return {stage.center().x() - width / 2, stage.bottom() - 14 - 24, width, 24};
}

void paint(QPainter& painter, const QRectF& stage, const QString& text, double opacity)
{
    // An empty caption would otherwise still leave an empty pill 22 wide.
    if (text.isEmpty() || opacity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * opacity);
    const QRectF box = frame(stage, text);
    painter.fillPath(capsule(box), black(0.4));
    painter.setPen(QPen(white(0.16), 1));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width inside the edge, so the whole line falls within frame().
    painter.drawPath(capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace StageCaption

namespace MiniMenu {

QString symbol(Pane pane)
{
    switch (pane) {
    case Pane::home:
        return QStringLiteral("house");
    case Pane::music:
        return QStringLiteral("music.note");
    case Pane::calendar:
        return QStringLiteral("calendar");
    case Pane::tray:
        return QStringLiteral("tray");
    case Pane::clipboard:
        return QStringLiteral("doc.on.clipboard");
    case Pane::agents:
        return QStringLiteral("sparkles");
    case Pane::terminal:
        return QStringLiteral("terminal");
    }
    // Reached only by a value that is none of the panes above; the name is then empty.
    return {};
}

// Both size() and paint() go through this, so the pill is as wide as the items drawn. Shorter
// lists come back whole.
QList<Pane> shown(const QList<Pane>& panes) { return panes.mid(0, 6); }

bool titled(MenuStyle style, bool first) { return first && style == MenuStyle::compact; }

namespace {

QFont titleFont() { return SystemFont::of(8, QFont::DemiBold); }

// The width of one item with its own padding but without the gap to the next. The first item gets
// 6 on each side and the others 4, and a title adds its text width and 3 before it.
double itemWidth(MenuStyle style, Pane pane, bool first)
{
    if (style == MenuStyle::dots)
        return first ? 11 : 4;
    double inner = Symbols::side(7.5);
    if (titled(style, first))
        inner += 3 + QFontMetricsF(titleFont()).horizontalAdvance(title(pane));
    return inner + (first ? 12 : 8);
}

} // namespace

QSizeF size(MenuStyle style, const QList<Pane>& panes)
{
    const QList<Pane> items = shown(panes);
    const bool dots = style == MenuStyle::dots;
    // The padding at both ends together: 7 each for dots, 3 each otherwise. An empty list gives
    // just this width.
    double width = dots ? 14 : 6;
    for (qsizetype i = 0; i < items.size(); ++i)
        width += itemWidth(style, items[i], i == 0) + (i > 0 ? (dots ? 4 : 3) : 0);
    return {width, dots ? 12.0 : 21.0};
}

void paint(QPainter& painter, QPointF top, MenuStyle style, const QList<Pane>& panes, double opacity)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * opacity);
    const QSizeF pill = size(style, panes);
    const QRectF box(top.x() - pill.width() / 2, top.y(), pill.width(), pill.height());
    painter.fillPath(capsule(box), Qt::black);
    painter.setPen(QPen(white(0.12), 0.7));
    painter.drawPath(capsule(box.adjusted(0.35, 0.35, -0.35, -0.35)));
    const bool dots = style == MenuStyle::dots;
    // The start offset, and the gap added at the end of the loop, repeat those in size(); if they
    // differ, the items sit off centre in the pill.
    double x = box.left() + (dots ? 7 : 3);
    const QList<Pane> items = shown(panes);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool first = i == 0;
        const double w = itemWidth(style, items[i], first);
        if (dots) {
            painter.fillPath(capsule(QRectF(x, box.center().y() - 2, w, 4)), white(first ? 0.95 : 0.35));
        } else {
            const QRectF item(x, box.center().y() - 7.5, w, 15);
            if (first)
                painter.fillPath(capsule(item), white(0.18));
            const QColor ink = first ? QColor(Qt::white) : white(0.6);
            const double side = Symbols::side(7.5);
            // The same 6 or 4 that itemWidth() counts as half of the item's padding.
            const double left = item.left() + (first ? 6 : 4);
            Symbols::paint(painter, symbol(items[i]), QRectF(left, item.center().y() - side / 2, side, side), ink,
                {QFont::DemiBold});
            if (titled(style, first)) {
                painter.setFont(titleFont());
                painter.setPen(ink);
                // The 200 is only room to spare: the text is left aligned and the pill already has
                // its measured width.
                painter.drawText(QRectF(left + side + 3, item.top(), 200, item.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, title(items[i]));
            }
        }
        x += w + (dots ? 4 : 3);
    }
    painter.restore();
}

} // namespace MiniMenu
