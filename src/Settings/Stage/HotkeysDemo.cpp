/*
 * Draws the key caps of one section's shortcut at the bottom of the stage and, on pressed beats,
 * opens the island above with that section's symbol and title. A section holds for two ticks: caps
 * up on the even one, down on the odd one if hot keys are on. refresh() turns the tick into
 * targets for size, radius, press and label, while draw() and area() work out the section again
 * from the same tick. caps() is the shared source of cap geometry, so the painted caps and the
 * reported region agree.
 */
#include "Settings/Stage/HotkeysDemo.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/Config.h"
#include "Model/ShortcutKeys.h"
#include "Model/SystemFont.h"
#include "Settings/Stage/StageMiniatures.h"

#include <QPainter>

HotkeysDemo::HotkeysDemo(Config& config, QWidget* canvas)
    : StageDemo(canvas), config_(config), size_(motion(), QSizeF(112, 16)), radius_(motion(), 7.0), press_(motion(), 0.0),
      label_(motion(), [this](QPainter& painter, const QVariant& key) { drawLabel(painter, Pane(key.toInt())); },
          Motion::focus(), StageTransition::Content::fixed)
{
    size_.setTolerance(unseen);
    radius_.setTolerance(unseen);
    press_.setTolerance(unseenShare);
    withoutAnimation([&] { refresh(); });
    // The handler takes no key, so whichever setting changes leads to new targets and a redraw.
    connect(&config_, &Config::changed, this, [this] {
        refresh();
        changed();
    });
}

Pane HotkeysDemo::pane(int tick, const QList<Pane>& panes)
{
    if (panes.isEmpty())
        return Pane::home;
    // Halving the tick gives a section two beats. With three panes, tick 5 gives 5 / 2 = 2, the
    // third pane, and tick 6 gives 3 % 3 = 0, the first again. Negative ticks count as 0, and the
    // empty list is handled above because the modulo would divide by zero.
    return panes[(std::max(tick, 0) / 2) % panes.size()];
}

void HotkeysDemo::refresh()
{
    const bool down = pressed(tick(), config_.hotkeys());
    size_.set(down ? QSizeF(196, 60) : QSizeF(112, 16));
    radius_.set(down ? 17.0 : 7.0);
    press_.set(down ? 1.0 : 0.0);
    const QRectF stage = boundingRect();
    // The pane travels as an int key, which the label's callback turns back into a Pane. The frame
    // is as wide as the open island, 98 being half of 196, and an empty key takes the label away.
    label_.show(down ? QVariant(int(pane(tick(), config_.panes()))) : QVariant(),
        QRectF(stage.center().x() - 98, 29, 196, 16));
}

QFont HotkeysDemo::capFont() { return SystemFont::of(14, QFont::DemiBold); }

QList<QRectF> HotkeysDemo::caps(Pane shown, double press) const
{
    const QStringList labels = ShortcutKeys::of(number(shown));
    const QFontMetricsF metrics(capFont());
    QList<double> widths;
    // The row starts with its gaps, 6 between neighbours, and the loop adds the widths while
    // storing them. Three caps of 34 make 12 + 102 = 114, so the row would start 57 left of
    // centre.
    double rowWidth = 6 * double(labels.size() - 1);
    for (const QString& label : labels)
        rowWidth += widths.emplace_back(ShortcutKeys::capWidth(label, metrics, 34, 8));
    double x = boundingRect().center().x() - rowWidth / 2;
    // The caps are 32 high and rest 20 above the stage's bottom edge; a full press lowers them by
    // 2.
    const double y = boundingRect().bottom() - 20 - 32 + 2 * press;
    QList<QRectF> row;
    for (double width : widths) {
        row.append(QRectF(x, y, width, 32));
        x += width + 6;
    }
    return row;
}

void HotkeysDemo::drawLabel(QPainter& painter, Pane shown) const
{
    const QFont font = SystemFont::of(12, QFont::Bold);
    const QString name = title(shown);
    const double side = Symbols::side(13);
    // Symbol, gap of 7 and title are measured together, so the pair is centred as one and not the
    // title alone.
    const double width = side + 7 + QFontMetricsF(font).horizontalAdvance(name);
    const double left = boundingRect().center().x() - width / 2;
    // The middle of the label's frame in refresh(), which starts at 29 and is 16 high; the two
    // have to change together.
    const double middle = 29 + 8;
    Symbols::paint(painter, MiniMenu::symbol(shown), QRectF(left, middle - side / 2, side, side), Qt::white,
        {QFont::DemiBold});
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left + side + 7, middle - 10, width, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
}

bool HotkeysDemo::moving() const
{
    return size_.moving() || radius_.moving() || press_.moving()
        || label_.moving();
}

QRegion HotkeysDemo::area(double time) const
{
    const QPointF top(boundingRect().center().x(), 0);
    const QSizeF size = size_.valueAt(time);
    QRegion area(MiniIsland::area(top, size.width(), size.height()).toAlignedRect());
    // The press is clamped here as in draw(), so a spring swinging past its target gives the same
    // caps in both. The 4 added below leaves room for the shadow, which reaches 3 under a resting
    // cap.
    for (const QRectF& cap : caps(pane(tick(), config_.panes()), std::clamp(press_.valueAt(time), 0.0, 1.0)))
        area += cap.adjusted(-1, -1, 1, 4).toAlignedRect();
    return area + label_.area(time);
}

void HotkeysDemo::draw(QPainter& painter)
{
    const QRectF stage = boundingRect();
    const QPointF top(stage.center().x(), 0);
    const QSizeF size = size_.value();
    island_.paint(painter, top, size.width(), size.height(), radius_.value(), false, 0.5);
    const Pane shown = pane(tick(), config_.panes());
    const double press = std::clamp(press_.value(), 0.0, 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // The clip keeps the label inside the island while it grows or shrinks. The inner save and
    // restore end it before the caps, which lie outside the island.
    painter.setClipPath(MiniIsland::outline(top, size.width(), size.height(), radius_.value()));
    label_.paint(painter);
    painter.restore();

    const bool hot = config_.hotkeys();
    // With hot keys off the caps still go through the sections, but faded to 0.4 and never
    // pressed.
    painter.setOpacity(capsOpacity(hot));
    const QStringList labels = ShortcutKeys::of(number(shown));
    const QList<QRectF> row = caps(shown, press);
    painter.setFont(capFont());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QPainterPath shape = SmoothCorners::path(row[i], 8);
        // The shadow's offset shrinks from 3 to 1 as the cap sinks by 2, so the shadow stays where
        // it is and the cap comes down onto it. Its alpha falls from 89 to 44 over the same press.
        painter.fillPath(shape.translated(0, 3 - 2 * press), QColor(0, 0, 0, int(0.35 * 255 * (1 - 0.5 * press))));
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(0.95 - 0.2 * press)));
        painter.setPen(QColor::fromRgbF(0, 0, 0, 0.8f));
        painter.drawText(row[i], Qt::AlignCenter, labels[i]);
    }
    painter.restore();
}
