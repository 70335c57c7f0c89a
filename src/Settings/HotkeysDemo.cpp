/*
 * Plays a looping demonstration of the pane shortcuts: a small island opens with a pane's symbol
 * and name while that pane's key caps sink below it. refresh() turns the tick and the
 * configuration into targets for size_, radius_, press_ and label_, and draw() paints whatever
 * values these hold at the moment. Both take the pane from pane(), so the name and the caps agree.
 * The constructor calls refresh() once, then again on each configuration change.
 */
#include "Settings/HotkeysDemo.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"
#include "Model/Config.h"
#include "Settings/ShortcutKeys.h"
#include "Settings/StageMiniatures.h"
#include "Settings/SystemFont.h"

#include <QPainter>

HotkeysDemo::HotkeysDemo(Config& config, QWidget* canvas)
    : StageDemo(canvas), config_(config), size_(canvas, QSizeF(112, 16)), radius_(canvas, 7.0), press_(canvas, 0.0),
      label_(canvas, [this](QPainter& painter, const QVariant& key) { drawLabel(painter, Pane(key.toInt())); },
          Motion::focus(), StageTransition::Content::fixed)
{
    // Size and radius are lengths, while the press is a share from 0 to 1, so it needs a tolerance
    // of its own.
    size_.setTolerance(unseen);
    radius_.setTolerance(unseen);
    press_.setTolerance(unseenShare);
    // The first targets are taken at once, so the demo does not open with a movement.
    withoutAnimation([&] { refresh(); });
    connect(&config_, &Config::changed, this, [this] {
        refresh();
        changed();
    });
}

Pane HotkeysDemo::pane(int tick, const QList<Pane>& panes)
{
    // Each pane keeps two ticks: with three panes, ticks 0 and 1 give the first, 2 and 3 the
    // second, and 6 starts over. An empty list must leave here, before the remainder by its size.
    if (panes.isEmpty())
        return Pane::home;
    return panes[(std::max(tick, 0) / 2) % panes.size()];
}

void HotkeysDemo::refresh()
{
    const bool down = pressed(tick(), config_.hotkeys());
    size_.set(down ? QSizeF(196, 60) : QSizeF(112, 16));
    radius_.set(down ? 17.0 : 7.0);
    press_.set(down ? 1.0 : 0.0);
    const QRectF stage = boundingRect();
    // An empty key shows no label while the keys are up. The box is the open island's 196 wide,
    // hence 98 to the left of the centre.
    label_.show(down ? QVariant(int(pane(tick(), config_.panes()))) : QVariant(),
        QRectF(stage.center().x() - 98, 29, 196, 16));
}

void HotkeysDemo::drawLabel(QPainter& painter, Pane shown) const
{
    const QFont font = SystemFont::of(12, QFont::Bold);
    const QString name = title(shown);
    const double side = Symbols::side(13);
    // Symbol, gap and name are centred as one: a symbol 16 wide and a name 47 wide make 70,
    // starting 35 left of the centre.
    const double width = side + 7 + QFontMetricsF(font).horizontalAdvance(name);
    const double left = boundingRect().center().x() - width / 2;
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

void HotkeysDemo::draw(QPainter& painter)
{
    const QRectF stage = boundingRect();
    const QPointF top(stage.center().x(), 0);
    const QSizeF size = size_.value();
    island_.paint(painter, top, size.width(), size.height(), radius_.value(), false, 0.5);
    const Pane shown = pane(tick(), config_.panes());
    // Kept within 0 to 1 because the cap's offset and both opacities below are computed from it.
    const double press = std::clamp(press_.value(), 0.0, 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // The label is cut to the island's present outline, so a half-open island shows half-hidden
    // text. The inner save and restore keep this clip off the key caps.
    painter.setClipPath(MiniIsland::outline(top, size.width(), size.height(), radius_.value()));
    label_.paint(painter);
    painter.restore();

    const bool hot = config_.hotkeys();
    painter.setOpacity(capsOpacity(hot));
    const QStringList labels = ShortcutKeys::of(number(shown));
    const QFont font = SystemFont::of(14, QFont::DemiBold);
    QList<double> widths;
    // Starts with the gaps: three caps of 34 give 12 + 102 = 114, so the row begins 57 left of the
    // centre.
    double rowWidth = 6 * (labels.size() - 1);
    for (const QString& label : labels)
        rowWidth += widths.emplace_back(ShortcutKeys::capWidth(label, QFontMetricsF(font), 34, 8));
    double x = top.x() - rowWidth / 2;
    const double y = stage.bottom() - 20 - 32 + 2 * press;
    painter.setFont(font);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString& label = labels[i];
        const QRectF cap(x, y, widths[i], 32);
        const QPainterPath shape = SmoothCorners::path(cap, 8);
        // The shadow's offset shrinks from 3 to 1 as the cap sinks by 2, so the shadow itself
        // stays in place.
        painter.fillPath(shape.translated(0, 3 - 2 * press), QColor(0, 0, 0, int(0.35 * 255 * (1 - 0.5 * press))));
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(0.95 - 0.2 * press)));
        painter.setPen(QColor::fromRgbF(0, 0, 0, 0.8f));
        painter.drawText(cap, Qt::AlignCenter, label);
        x += widths[i] + 6;
    }
    painter.restore();
}
