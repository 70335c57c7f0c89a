/*
 * Draws a miniature island that follows the appearance settings. Every config change ends in
 * refresh, which turns the settings and open_ into targets for the animated size, radius, menu,
 * inner bar and content column; draw and area then read the values those animations have reached.
 * The transaction around refresh decides how the values travel, so callers choose the motion and
 * refresh stays free of it. A speed change goes through replay, which closes the island and
 * schedules its reopening.
 */
#include "Settings/Stage/AppearanceDemo.h"

#include "Model/Config.h"
#include "Settings/Stage/InsidePreview.h"
#include "Settings/Stage/StageMiniatures.h"
#include "Settings/Stage/StageState.h"

#include <QPainter>

AppearanceDemo::AppearanceDemo(Config& config, QWidget* canvas)
    : StageDemo(canvas), config_(config), row_(StageState::shared(), config, canvas), size_(motion()),
      radius_(motion(), 17.0),
      column_(motion(), [this](QPainter& painter, const QVariant&) { drawColumn(painter); }, Motion::focus()),
      menu_(motion(), 0.0), inside_(motion(), 0.0)
{
    size_.setTolerance(unseen);
    radius_.setTolerance(unseen);
    menu_.setTolerance(unseenShare);
    inside_.setTolerance(unseenShare);
    // The first targets are set without animation, so the stage starts in its final state.
    withoutAnimation([&] { refresh(); });
    connect(&row_, &MiniHome::refreshed, this, &AppearanceDemo::changed);
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        // Speed has no look of its own and is shown by replaying the motion. Settings that alter
        // the size, glass or menu move softly, and the rest refresh without a transaction opened
        // here.
        switch (key) {
        case Config::Key::speed:
            replay();
            break;
        case Config::Key::style:
        case Config::Key::glassLevel:
        case Config::Key::menuStyle:
        case Config::Key::extraWidth:
        case Config::Key::extraHeight:
            withAnimation(Motion::soft, [&] { refresh(); });
            break;
        default:
            refresh();
        }
        changed();
    });
}

AppearanceDemo::Look AppearanceDemo::look(bool open, const QList<Widget>& widgets, double extraWidth,
    double extraHeight, NotchStyle style)
{
    if (!open)
        return {{112, 16}, 7, false};
    // With widgets 100 wide the floor of 130 applies; extra width 50 and extra height 20 then give
    // 130 + 28 + 42 = 200 by 78 + 8.4 = 86.4.
    const double base = std::max(MiniHome::width(widgets.mid(0, 3)), 130.0);
    return {{base + 28 + extraWidth * 0.84, 78 + extraHeight * 0.42}, 17, style == NotchStyle::glass};
}

double AppearanceDemo::closeResponse(MotionSpeed speed)
{
    // Both response tables stretch their default by the same factors, 1.35 and 1.9: 0.3 becomes
    // 0.405 and 0.57 here, 0.36 becomes 0.486 and 0.684 in openResponse.
    switch (speed) {
    case MotionSpeed::slower:
        return 0.405;
    case MotionSpeed::slowest:
        return 0.57;
    default:
        return 0.3;
    }
}

double AppearanceDemo::openResponse(MotionSpeed speed)
{
    switch (speed) {
    case MotionSpeed::slower:
        return 0.486;
    case MotionSpeed::slowest:
        return 0.684;
    default:
        return 0.36;
    }
}

void AppearanceDemo::replay()
{
    withAnimation(Curve::spring(closeResponse(config_.speed()), 1.0), [&] {
        open_ = false;
        refresh();
    });
    // A reopening already scheduled stands: a second change within the delay does not push it back.
    if (reopen_.pending())
        return;
    // The speed is read when the delay ends, so a change made while waiting still shapes the
    // opening.
    reopen_ = Scheduler::shared().after(reopenDelay, [this] {
        withAnimation(Curve::spring(openResponse(config_.speed()), 0.74), [&] {
            open_ = true;
            refresh();
        });
        changed();
    });
}

void AppearanceDemo::refresh()
{
    const Look shown = look(open_, config_.widgets(), config_.usedExtraWidth(), config_.usedExtraHeight(),
        config_.style());
    size_.set(shown.size);
    radius_.set(shown.radius);
    const bool notch = config_.menuStyle() == MenuStyle::notch;
    // The separate menu shows only while the island is open and the style is not notch; the bar
    // inside belongs to the notch style alone.
    menu_.set(open_ && !notch ? 1.0 : 0.0);
    inside_.set(notch ? 1.0 : 0.0);
    // An empty QVariant takes the column away; any other value shows it.
    column_.show(open_ ? QVariant(true) : QVariant(), columnBox());
}

QRectF AppearanceDemo::columnBox() const
{
    // Measured from the open look even while closed, so the column keeps its place as the island
    // shrinks. At a height of 78 it gets 78 - 10 = 68 with the notch style and 78 - 21 = 57
    // otherwise, and never less than 48.
    const Look open = look(true, config_.widgets(), config_.usedExtraWidth(), config_.usedExtraHeight(),
        config_.style());
    const double top = config_.menuStyle() == MenuStyle::notch ? 10 : 21;
    return {boundingRect().center().x() - open.size.width() / 2, top, open.size.width(),
        std::max(open.size.height() - top, 48.0)};
}

void AppearanceDemo::drawColumn(QPainter& painter)
{
    const QRectF box = columnBox();
    const double middle = box.center().x();
    const double base = std::max(MiniHome::width(config_.widgets().mid(0, 3)), 130.0);
    // Leaves out the 28 that look adds, so the row ends 14 short of the open island on each side.
    const double band = base + config_.usedExtraWidth() * 0.84;
    double y = box.top();
    if (config_.menuStyle() == MenuStyle::notch) {
        painter.save();
        painter.setOpacity(std::clamp(inside_.value(), 0.0, 1.0));
        // The bar is drawn at 1.25 scale about its centre, so the rectangle passed on is divided
        // by 1.25 first: a band of 200 gives a bar of 160, passed as 128.
        const QRectF bar(middle - band * 0.4, y, band * 0.8, InsidePreview::height * 1.25);
        painter.translate(bar.center());
        painter.scale(1.25, 1.25);
        painter.translate(-bar.center());
        InsidePreview::paint(painter, QRectF(bar.center().x() - bar.width() / 2.5, bar.center().y() - 5,
                                          bar.width() / 1.25, InsidePreview::height));
        painter.restore();
        y += InsidePreview::height * 1.25 + 4;
    }
    row_.paint(painter, QRectF(middle - band / 2, y, band, 48), config_.widgets().mid(0, 3));
}

bool AppearanceDemo::moving() const
{
    return size_.moving() || radius_.moving() || column_.moving()
        || menu_.moving() || inside_.moving();
}

QRegion AppearanceDemo::area(double time) const
{
    const QPointF top(boundingRect().center().x(), 0);
    const QSizeF size = size_.valueAt(time);
    const QSizeF menu = MiniMenu::size(config_.menuStyle(), config_.panes());
    // Covers the outline at the given time, not the present one. The menu counts at full size,
    // which encloses each smaller scale draw uses.
    QRegion area(MiniIsland::area(top, size.width(), size.height()).toAlignedRect());
    area += QRectF(top.x() - menu.width() / 2, size.height() + 6, menu.width(), menu.height())
                .adjusted(-2, -2, 2, 2)
                .toAlignedRect();
    return area + column_.area(time);
}

void AppearanceDemo::draw(QPainter& painter)
{
    const QPointF top(boundingRect().center().x(), 0);
    const QSizeF size = size_.value();
    // Follows open_ and not an animated value, so the glass goes as soon as closing begins.
    const bool glass = open_ && config_.style() == NotchStyle::glass;
    const double level = config_.usedGlassLevel();
    island_.paint(painter, top, size.width(), size.height(), radius_.value(), glass, level);
    painter.save();
    // Clipping to the moving outline keeps the full-size column from spilling out of a shrinking
    // island.
    painter.setClipPath(MiniIsland::outline(top, size.width(), size.height(), radius_.value()));
    column_.paint(painter);
    painter.restore();
    const double menu = std::clamp(menu_.value(), 0.0, 1.0);
    if (menu > 0.01) {
        painter.save();
        const QPointF at(top.x(), size.height() + 6);
        // Scales about the middle of the menu's top edge, so it grows downwards: at 0.5 the scale
        // is 0.9.
        painter.translate(at);
        painter.scale(0.8 + 0.2 * menu, 0.8 + 0.2 * menu);
        painter.translate(-at);
        MiniMenu::paint(painter, at, config_.menuStyle(), config_.panes(), menu);
        painter.restore();
    }
}
