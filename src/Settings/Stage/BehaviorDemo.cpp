/*
 * Plays a four-beat loop in which a pointer nears, opens and leaves a miniature island. The tick
 * is reduced to a phase from 0 to 3, and static functions turn that phase and two settings into an
 * open state, a click, a pointer place and a caption. refresh() hands those targets to the
 * animated values and transitions, draw() paints their present values, and area() gives the region
 * they cover at a given time. A new tick or setting therefore takes effect through refresh(),
 * while painting changes no targets.
 */
#include "Settings/Stage/BehaviorDemo.h"

#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Settings/Stage/StageMiniatures.h"
#include "Settings/Stage/StageState.h"

#include <QPainter>

namespace {

// The second modulo keeps negative ticks in range: -1 % 4 is -1 in C++, and -1 + 4 gives phase 3,
// while tick 6 gives phase 2. The result can thus index a table of four.
int phaseOf(int tick) { return ((tick % 4) + 4) % 4; }

} // namespace

BehaviorDemo::BehaviorDemo(Config& config, QWidget* canvas)
    : StageDemo(canvas), config_(config), row_(StageState::shared(), config, canvas), size_(motion(), QSizeF(112, 16)),
      radius_(motion(), 7.0), pointer_(motion(), pointerOffset(0)), click_(motion(), 0.0),
      home_(motion(), [this](QPainter& painter, const QVariant&) { drawHome(painter); }, Motion::focus()),
      caption_(
          motion(),
          [this](QPainter& painter, const QVariant& key) {
              StageCaption::paint(painter, boundingRect(), key.toString());
          },
          std::nullopt, StageTransition::Content::fixed)
{
    size_.setTolerance(unseen);
    radius_.setTolerance(unseen);
    pointer_.setTolerance(unseen);
    click_.setTolerance(unseenShare);
    // The first targets are set without animation, so the stage appears in its present state
    // instead of springing to it from the closed size.
    withoutAnimation([&] { refresh(); });
    connect(&row_, &MiniHome::refreshed, this, &BehaviorDemo::changed);
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::openOnHover || key == Config::Key::stayOpen || key == Config::Key::widgets) {
            // These three settings can alter the open state, the click or the row's width, so the
            // change springs to its new targets. A language change further down needs just new
            // text.
            withAnimation(Motion::soft, [&] { refresh(); });
            changed();
        } else if (key == Config::Key::language) {
            refresh();
            changed();
        }
    });
}

// Phase 0 is closed and phase 2 is open whatever the settings; they decide the beats between. With
// both on, the island is open in phases 1, 2 and 3; with both off, in phase 2 alone.
bool BehaviorDemo::isOpen(int phase, bool openOnHover, bool stayOpen)
{
    switch (phase) {
    case 1:
        return openOnHover;
    case 2:
        return true;
    case 3:
        return stayOpen;
    default:
        return false;
    }
}

bool BehaviorDemo::clicks(int phase, bool openOnHover, bool stayOpen)
{
    // A click opens the island in phase 2 when hovering does not, and closes it in phase 0 when
    // leaving does not. With hover on and stay-open off, no phase has a click.
    return (phase == 2 && !openOnHover) || (phase == 0 && stayOpen);
}

QPointF BehaviorDemo::pointerOffset(int phase)
{
    // Phases 1 and 2 put the pointer over the island: (20, 4) lies inside the closed 112 by 16
    // shape, and (26, 46) inside the open one, 78 high. Phases 0 and 3 keep it well below.
    static const QPointF offsets[] = {{170, 122}, {20, 4}, {26, 46}, {190, 138}};
    return offsets[phaseOf(phase)];
}

QString BehaviorDemo::caption(bool openOnHover, bool stayOpen)
{
    const QString opening = openOnHover ? L("Opens under the pointer", "Открывается при наведении")
                                        : L("Opens with a click", "Открывается по клику");
    const QString closing = stayOpen ? L("closes with a click outside", "закрывается кликом снаружи")
                                     : L("closes when the pointer leaves", "закрывается, когда курсор уходит");
    return opening + QStringLiteral(", ") + closing;
}

QSizeF BehaviorDemo::openSize(const QList<Widget>& widgets)
{
    // The row is held to at least 130, then gets 28 of margin, 14 a side. With no widgets the
    // row's width is 0, so the island opens to 158 by 78 and has room for the empty-row text.
    return {std::max(MiniHome::width(widgets.mid(0, 3)), 130.0) + 28, 78};
}

bool BehaviorDemo::open() const { return isOpen(phaseOf(tick()), config_.openOnHover(), config_.stayOpen()); }

QRectF BehaviorDemo::homeBox() const
{
    const double width = openSize(config_.widgets()).width();
    // The box is as wide as the open island, and the row centres itself in it. It runs from 21 to
    // 69 down the stage, inside the open height of 78.
    return {boundingRect().center().x() - width / 2, 21, width, 48};
}

void BehaviorDemo::drawHome(QPainter& painter)
{
    row_.paint(painter, homeBox(), config_.widgets().mid(0, 3));
}

void BehaviorDemo::refresh()
{
    const int phase = phaseOf(tick());
    const bool shown = open();
    size_.set(shown ? openSize(config_.widgets()) : QSizeF(112, 16));
    radius_.set(shown ? 17.0 : 7.0);
    // An empty QVariant stands for nothing shown, so the row leaves when the island closes. The
    // key is the same on each open beat, so phases 2 and 3 count as the same content.
    home_.show(shown ? QVariant(true) : QVariant(), homeBox());
    pointer_.set(pointerOffset(phase));
    click_.set(clicks(phase, config_.openOnHover(), config_.stayOpen()) ? 1.0 : 0.0);
    const QString text = caption(config_.openOnHover(), config_.stayOpen());
    caption_.show(text, StageCaption::frame(boundingRect(), text).adjusted(-1, -1, 1, 1));
}

bool BehaviorDemo::moving() const
{
    return size_.moving() || radius_.moving() || pointer_.moving()
        || click_.moving() || home_.moving() || caption_.moving();
}

double BehaviorDemo::moved(double from, double to) const
{
    // The click runs from 0 to 1 rather than over a length, so it and the two transitions are
    // scaled by shareSpan before they are compared with the size, radius and pointer.
    return std::max({size_.moved(from, to), radius_.moved(from, to), pointer_.moved(from, to),
        shareSpan * std::max({click_.moved(from, to), home_.moved(from, to), caption_.moved(from, to)})});
}

QRegion BehaviorDemo::area(double time) const
{
    const QPointF top(boundingRect().center().x(), 0);
    const QSizeF size = size_.valueAt(time);
    // This region has to cover what draw() paints at that time, so a new element in draw() needs
    // its part here too. toAlignedRect() rounds outwards and loses no partly covered pixel.
    QRegion area(MiniIsland::area(top, size.width(), size.height()).toAlignedRect());
    area += MiniPointer::area(top + pointer_.valueAt(time)).toAlignedRect();
    return area + home_.area(time) + caption_.area(time);
}

void BehaviorDemo::draw(QPainter& painter)
{
    const QRectF stage = boundingRect();
    const QPointF top(stage.center().x(), 0);
    const QSizeF size = size_.value();
    island_.paint(painter, top, size.width(), size.height(), radius_.value(), false, 0.5);
    painter.save();
    // The row is clipped to the island's present outline, so it cannot spill out while the island
    // is still small. The pointer comes after restore(), as it also stands outside the island.
    painter.setClipPath(MiniIsland::outline(top, size.width(), size.height(), radius_.value()));
    home_.paint(painter);
    painter.restore();
    MiniPointer::paint(painter, top + pointer_.value(), std::clamp(click_.value(), 0.0, 1.0));
    caption_.paint(painter);
}
