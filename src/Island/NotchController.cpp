/*
 * Runs one display's island: it owns the state, the panel and the two drop windows, and turns
 * pointer, scroll and drag input into state changes. handle() and hovered() decide on opening,
 * peeking and leaving; a drag goes from the catcher through beginDrop() to the surface, whose drop
 * ends in take(). The view follows the state by itself, but the windows' pointer areas do not, so
 * a change that alters the hit area has to be followed by passThrough(). Delayed work reads the
 * pointer and state again when it runs.
 */
#include "Island/NotchController.h"

#include "Island/DropCatcher.h"
#include "Island/DropSurface.h"
#include "Island/EditBackdrop.h"
#include "Island/LockScreen.h"
#include "Island/NotchDropDelegate.h"
#include "Island/NotchPanel.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Model/Config.h"
#include "Model/HomeLayout.h"
#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Platform/Haptics.h"
#include "Platform/ShareService.h"
#include "Platform/WindowSystem.h"
#include "Services/Activity.h"
#include "Services/Agenda.h"
#include "Services/Media.h"
#include "Services/Pomodoro.h"
#include "Services/Shelf.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

using NotchGeometry::grown;

namespace {

double speedFactor(MotionSpeed speed)
{
    switch (speed) {
    case MotionSpeed::normal:
        return 1.0;
    case MotionSpeed::slower:
        return 1.35;
    case MotionSpeed::slowest:
        return 1.9;
    }
    return 1.0;
}

// While a card is up, the closed island neither peeks nor opens by hover, click or swipe.
bool showsCard(Live live) { return live == Live::notice || live == Live::alarm; }

// Puts `window` on the X screen of `screen`: its place alone cannot, as each X screen has its
// own origin.
void keepOn(QWidget* window, QScreen* screen)
{
    if (screen && !screen->virtualSiblings().contains(window->screen()))
        window->setScreen(screen);
}

} // namespace

// The speed setting scales only the first argument: 0.36 at normal, 0.486 at slower, 0.684 at
// slowest.
Curve NotchController::openCurve(MotionSpeed speed) { return Curve::spring(0.36 * speedFactor(speed), 0.74); }

Curve NotchController::closeCurve(MotionSpeed speed) { return Curve::spring(0.3 * speedFactor(speed), 1.0); }

NotchController::NotchController(quint32 displayID, Config& config, Defaults& defaults, QObject* parent)
    : QObject(parent),
      config_(config),
      displayID_(displayID),
      state_(std::make_unique<NotchState>(config, defaults)),
      panel_(std::make_unique<NotchPanel>()),
      catcher_(std::make_unique<DropCatcher>()),
      surface_(std::make_unique<DropSurface>())
{
    state_->displayID = displayID;
    // The callbacks kept in the state go through a weak pointer and do nothing once the controller
    // is gone.
    QPointer<NotchController> self(this);
    state_->close = [self] {
        if (self)
            self->close();
    };
    island_ = new NotchRoot(*state_, panel_.get());
    panel_->setContent(island_);
    connect(island_, &NotchRoot::drawnChanged, this, &NotchController::applyMasks);
    state_->dropLeft = [self] {
        if (self)
            self->endDropSoon();
    };
    state_->beginEditing = [self] {
        if (self)
            self->beginEditing();
    };
    state_->endEditing = [self] {
        if (self)
            self->endEditing();
    };
    state_->openSettings = [self] {
        if (self)
            Q_EMIT self->settingsRequested();
    };

    // The controller owns these windows, so their callbacks may capture it directly.
    catcher_->onDrag = [this] { beginDrop(); };
    catcher_->onExit = [this] { endDropSoon(); };
    catcher_->onDrop = [this](const QList<QUrl>& files) { return take(files, DropZone::tray); };
    surface_->onMove = [this](QPointF point) { dragMoved(point); };
    surface_->onExit = [this] {
        // Cleared before endDropSoon(), whose delayed check gives up while dropHover is set. A
        // drag that comes back within the delay sets it again and so keeps the drop going.
        state_->dropHover = false;
        withAnimation(Motion::quick, [this] {
            state_->setDropZone(std::nullopt);
            state_->setTrayHot(false);
        });
        endDropSoon();
    };
    surface_->onDrop = [this](const QList<QUrl>& files, QPointF point) { return dropped(files, point); };
    surface_->onPromise = [this](QPointF point) { return promised(point); };
    // The notice of a picture that could not be saved shows under the closed island.
    // The notice that tells shows under the closed island.
    catcher_->onWarned = [this] { close(); };
    surface_->onWarned = [this] { close(); };

    // The windows get their screen and geometry before they are first shown.
    layout();
    // The island first: the catcher over the notch is invisible, and showing the first window
    // sets up what every window needs, so the second comes cheaper.
    panel_->present();
    catcher_->present();
    LockScreen::adopt(panel_.get());

    // The island view follows the state by itself; whether the panel takes the pointer is
    // tested on the next turn, against the new size.
    const auto changed = [this] { passThroughSoon(); };
    connect(state_.get(), &NotchState::changed, this, changed);
    connect(&Media::shared(), &Media::changed, this, changed);
    connect(&Activity::shared(), &Activity::changed, this, changed);
    connect(&Agenda::shared(), &Agenda::changed, this, changed);
    connect(&Pomodoro::shared(), &Pomodoro::changed, this, changed);
    // The end of a focus or break period closes the island, so its alarm shows.
    connect(&Pomodoro::shared(), &Pomodoro::finishedChanged, this, [this] {
        if (Pomodoro::shared().finished())
            close();
    });
    connect(&config_, &Config::changed, this, [this, changed](Config::Key key) {
        changed();
        if (key == Config::Key::hideInFullscreen)
            applyFullscreen();
    });
    // The fullscreen window and the compositor are both read from WindowSystem, so either may have
    // changed.
    connect(&WindowSystem::shared(), &WindowSystem::changed, this, [this] {
        applyFullscreen();
        applyMasks();
    });
    applyFullscreen();
    applyMasks();
}

NotchController::~NotchController()
{
    // Still uses the state, the surface and its timer, so it has to run while the members exist.
    hideSurface();
    panel_->hide();
    catcher_->hide();
}

std::optional<ScreenDisplay> NotchController::screen() const { return ScreenInfo::shared().display(displayID_); }

QPointF NotchController::pointer() const { return GlobalInput::shared().pointer(); }

bool NotchController::buttonPressed() const { return GlobalInput::shared().buttons() != Qt::NoButton; }

// Refits the windows and the state to the display as it is now. When the display is gone
// everything keeps its last place. The notch and anchor are stored first because the frames
// further down are worked out from them.
void NotchController::layout()
{
    const std::optional<ScreenDisplay> display = screen();
    if (!display)
        return;
    state_->screen = display->screen;
    for (QWidget* window : {static_cast<QWidget*>(panel_.get()), static_cast<QWidget*>(catcher_.get()),
             static_cast<QWidget*>(surface_.get())})
        keepOn(window, display->screen);
    const NotchGeometry::Notch notch = NotchGeometry::notchOf(*display);
    state_->setNotch(notch.size);
    state_->setHasNotch(notch.present);
    anchorX_ = notch.anchorX;
    const QRectF& frame = display->frame;
    if (std::abs(state_->screenWidth() - frame.width()) > 0.5)
        state_->setScreenWidth(frame.width());
    panel_->setGeometry(NotchGeometry::panelFrame(frame).toAlignedRect());
    // The state wants the centre in panel coordinates, so the panel must have its new geometry by
    // now: an anchor at 960 with the panel's left edge at 460 gives 500.
    const double center = anchorX_ - panel_->geometry().left();
    if (std::abs(state_->centerX() - center) > 0.01)
        state_->setCenterX(center);
    // A catcher that does not pass the pointer through is meeting a drag and keeps its larger
    // frame.
    catcher_->setGeometry(catcherFrame(!catcher_->passesThrough()));
    applyMasks();
}

QRect NotchController::catcherFrame(bool catching) const
{
    const std::optional<ScreenDisplay> display = screen();
    if (!display)
        return catcher_->geometry();
    const QRectF frame = NotchGeometry::catcherFrame(display->frame, {state_->notch(), state_->hasNotch(), anchorX_});
    if (!catching)
        return frame.toRect();
    // A drag source tells only the window under the pointer what a drag carries, and from afar
    // the drag watch cannot always learn it: while a drag is under way the catcher also covers
    // where the watch counts a drag as heading for the notch.
    return (frame | (dragZone() & display->frame)).toRect();
}

QRectF NotchController::hitRect() const
{
    const std::optional<ScreenDisplay> display = screen();
    return display ? NotchGeometry::hanging(display->frame, anchorX_, state_->hitSize()) : QRectF();
}

QRectF NotchController::dragZone() const
{
    // A null zone, meaning no display, is handed back as it is: grown, it could become a real area
    // that takes in points.
    const QRectF wake = wakeZone();
    return wake.isNull() ? wake : grown(wake, 40, 14);
}

QRectF NotchController::wakeZone() const
{
    const std::optional<ScreenDisplay> display = screen();
    if (!display)
        return {};
    return NotchGeometry::wakeZone(display->frame, {state_->notch(), state_->hasNotch(), anchorX_},
                                   state_->outerSize().width());
}

// Tells whether the pointer counts as on the island. The margin is 10 while open and 4 while
// closed, so an open island is harder to leave than a closed one is to reach; closed, the wake
// zone counts as well.
bool NotchController::contains(QPointF point) const
{
    if (!screen())
        return false;
    // grace_ is the area the island had at the last press on it. When a click makes the island
    // smaller, the pointer may end up outside the new shape, and this keeps that from counting as
    // leaving.
    if (state_->isOpen())
        return grown(hitRect(), 10, 10).contains(point) || (grace_ && grace_->contains(point));
    return grown(hitRect(), 4, 4).contains(point) || wakeZone().contains(point);
}

bool NotchController::typingInTerminal() const
{
    return state_->isOpen() && state_->activePane() == Pane::terminal && panel_->isActiveWindow();
}

bool NotchController::mayLeave() const { return Clock::secondsUntil(state_->holdUntil) <= 0 && mayLeaveAfterHold(); }

// The conditions for leaving apart from the time, so that hovered() can already plan the close for
// the moment the hold runs out.
bool NotchController::mayLeaveAfterHold() const
{
    return !config_.stayOpen() && !state_->dropping() && !state_->editing() && !typingInTerminal()
        && !panel_->typingInField();
}

void NotchController::passThrough(QPointF point)
{
    // Refreshed before the pass-through is decided, because a closed island takes the pointer by
    // this area alone.
    setHitArea();
    // Only the open island takes the whole window: closed, its hit area is all it shows, and a
    // window of the screen's width kept after a close with the pointer on it (Escape) would
    // take the next click elsewhere before the program has seen the pointer leave.
    const bool taken = state_->isOpen() && grown(hitRect(), 2, 2).contains(point);
    panel_->setPassThrough(catchesAt(point) || !taken);
}

void NotchController::setHitArea()
{
    // While the catcher meets a drag, the panel takes nothing (see catchesAt).
    if (catcherTakesDrags()) {
        panel_->setHitArea(QRect());
        return;
    }
    // The pointer's positions are whole pixels, and the far edges count as on the island too.
    const QRectF hit = grown(hitRect(), 2, 2);
    // Moves the global area into window coordinates and rounds outwards. With the panel at x 40,
    // an area from 100 to 300 becomes columns 60 to 260, 201 of them with the far edge counted.
    panel_->setHitArea(hit.translated(-QPointF(panel_->pos())).toAlignedRect().adjusted(0, 0, 1, 1));
}

bool NotchController::catcherTakesDrags() const { return !state_->isOpen() && !catcher_->passesThrough(); }

bool NotchController::catchesAt(QPointF point) const
{
    // The panel lies above the catcher: over the closed island it would take the drag, refuse
    // it and hide it from the catcher.
    return catcherTakesDrags() && QRectF(catcher_->geometry()).contains(point);
}

void NotchController::passThroughSoon()
{
    // Several change signals in one turn lead to a single test, since a pending one will read the
    // latest state anyway.
    if (!passThroughWork_.pending())
        passThroughWork_ = Scheduler::shared().after(0, [this] { passThrough(pointer()); });
}

Peek NotchController::peekAt(QPointF point, bool inside) const
{
    const LiveSnapshot now = state_->liveSnapshot();
    // A peek needs a track that is active, but one already showing stays while the track exists,
    // even after the track stops counting as active.
    if (!config_.liveMusic() || !now.track || !(now.active || state_->peek() != Peek::none) || !inside
        || showsCard(state_->live()))
        return Peek::none;
    // Without a notch, a middle strip 130 wide stands in for it. With the anchor at 960, x below
    // 895 peeks the title, above 1025 the button, and anything between gives no peek.
    const double half = state_->hasNotch() ? state_->notch().width() / 2 : 65;
    if (point.x() < anchorX_ - half)
        return Peek::title;
    if (point.x() > anchorX_ + half)
        return Peek::button;
    return Peek::none;
}

// Follows the pointer for both shapes of the island. Open, it plans or cancels the close; closed,
// it updates the peek and may open. take() also calls it, to judge a pointer that rests after a
// drop.
void NotchController::hovered(QPointF point, bool inside)
{
    if (state_->isOpen()) {
        // Once the pointer is back on the real shape, the area kept from the last press has done
        // its work.
        if (grown(hitRect(), 10, 10).contains(point))
            grace_.reset();
        if (inside) {
            leaveWork_.cancel();
        } else if (!leaveWork_.pending() && mayLeaveAfterHold()) {
            // A pointer that left during a hold and then rests must still see the island close.
            const double hold = std::max(0.0, Clock::secondsUntil(state_->holdUntil));
            // Leaving waits 0.18 s beyond any hold, so 2 s left of a hold make 2.18 s. Both
            // conditions are tested again then, as the pointer may have come back or a drop may
            // have begun.
            leaveWork_ = Scheduler::shared().after(hold + 0.18, [this] {
                if (mayLeave() && !contains(pointer()))
                    close();
            });
        }
        return;
    }
    // close() disarms hovering when it happens under the pointer; the pointer has to leave once
    // before hovering can open the island again.
    if (!inside)
        armed_ = true;
    const Peek target = peekAt(point, inside);
    if (state_->peek() != target)
        withAnimation(Motion::live, [&] { state_->setPeek(target); });
    // A pointer beside the notch that brings up a peek does not open the island; only the part
    // without a peek does.
    if (inside && target == Peek::none && armed_ && config_.openOnHover() && !showsCard(state_->live()))
        open();
}

void NotchController::handle(PointerEvent event, QPointF point)
{
    const bool inside = contains(point);
    // An event that finds no button held also ends a drag out of the shelf, so the flag does not
    // depend on the release being reported.
    if (Shelf::draggingOut && !buttonPressed())
        Shelf::draggingOut = false;
    switch (event) {
    case PointerEvent::moved:
        hovered(point, inside);
        break;
    case PointerEvent::leftUp:
        Shelf::draggingOut = false;
        if (state_->dropping())
            endDropSoon();
        break;
    case PointerEvent::leftDown:
        // While editing, a press on this display changes nothing here; a press elsewhere, or a
        // display that is gone, ends the editing.
        if (state_->editing()) {
            const std::optional<ScreenDisplay> display = screen();
            if (!display || !display->frame.contains(point))
                endEditing();
        } else if (state_->isOpen() && !inside) {
            close();
        } else if (state_->isOpen()) {
            // Taken before the click has its effect, so contains() can go on accepting the shape
            // that was pressed.
            grace_ = grown(hitRect(), 10, 10);
        } else if (inside && !showsCard(state_->live()) && state_->peek() != Peek::button) {
            open();
        }
        break;
    case PointerEvent::leftDragged:
        break;
    }
    // A drag that leaves the island keeps the window it started in.
    if (event == PointerEvent::leftDragged) {
        if (hitRect().contains(point)) {
            setHitArea();
            panel_->setPassThrough(catchesAt(point));
        }
    } else {
        passThrough(point);
    }
}

void NotchController::open()
{
    // Cancelled even when the island is already open, so that a close planned earlier does not
    // undo this call.
    leaveWork_.cancel();
    if (state_->isOpen())
        return;
    // The remembered pane may have been removed from the settings. Home takes its place without
    // animation, before the opening starts.
    if (!config_.panes().contains(state_->pane()))
        withoutAnimation([this] { state_->setPane(Pane::home); });
    withAnimation(openCurve(config_.speed()), [this] {
        state_->setPeek(Peek::none);
        state_->setOpen(true);
    });
    Media::shared().resync(0, false);
    if (config_.haptics())
        Haptics::shared().perform(HapticPattern::alignment);
    // The island has grown without the pointer moving, so the pass-through is tested now.
    passThrough(pointer());
}

void NotchController::close()
{
    // With a showcase folder set, the island is never closed by this method.
    if (Showcase::folder())
        return;
    leaveWork_.cancel();
    // Comes before the open check because a straight drop can put the surface over a closed
    // island.
    hideSurface();
    if (!state_->isOpen())
        return;
    // Cleared before contains() is asked, or the area of an old press would still count as the
    // island.
    grace_.reset();
    // Measured while the state is still open: a pointer on the open island disarms hovering, so
    // the island does not open again at once beneath it.
    armed_ = !contains(pointer());
    panel_->resignKey();
    if (state_->editing())
        endEditing();
    // Drop and conversion leftovers are reset in the same animation, so the next opening does not
    // start in the middle of a drop.
    withAnimation(closeCurve(config_.speed()), [this] {
        state_->setOpen(false);
        state_->setTrayHot(false);
        state_->setDropping(false);
        state_->setDropZone(std::nullopt);
        state_->setConverting(std::nullopt);
    });
    passThrough(pointer());
}

void NotchController::show(Pane pane)
{
    // Holds the island open for 2.5 s, since whatever asked for the pane need not have the pointer
    // on it.
    state_->holdUntil = Clock::fromNow(2.5);
    if (state_->isOpen()) {
        withAnimation(Motion::pane, [&] { state_->setPane(pane); });
        return;
    }
    // The pane is switched before opening, so the island unfolds on it instead of sliding there
    // from the last one.
    withoutAnimation([&] { state_->setPane(pane); });
    open();
}

void NotchController::beginEditing()
{
    const std::optional<ScreenDisplay> display = screen();
    if (!display || state_->editing())
        return;
    // From here on the editing flag keeps the island open, but a close planned earlier has to be
    // stopped.
    leaveWork_.cancel();
    // Made on first use and kept for later edits.
    if (!backdrop_)
        backdrop_ = std::make_unique<EditBackdrop>();
    keepOn(backdrop_.get(), display->screen);
    backdrop_->setGeometry(display->frame.toRect());
    backdrop_->fadeIn();
    // Escape ends editing, and a window manager that gives the keyboard by clicks would keep
    // it with the window behind the backdrop.
    panel_->becomeKey();
    // Sets pane, open and editing in one animation, so this works the same from a closed island
    // and from any open pane.
    withAnimation(openCurve(config_.speed()), [this] {
        state_->setConverting(std::nullopt);
        state_->setPane(Pane::home);
        state_->setOpen(true);
        state_->setEditing(true);
    });
    passThrough(pointer());
}

void NotchController::endEditing()
{
    if (!state_->editing())
        return;
    if (backdrop_)
        backdrop_->fadeOut();
    panel_->resignKey();
    // Everything about a widget being moved or picked is cleared along with the mode, so a drag
    // cut short by Escape leaves nothing lifted.
    withAnimation(Motion::soft, [this] {
        state_->setEditing(false);
        state_->setPending(std::nullopt);
        state_->setLifted(std::nullopt);
        state_->setLiftOffset(QSizeF(0, 0));
        state_->setLiftRemoving(false);
        state_->setLiftLanding(false);
        state_->setPicked(std::nullopt);
    });
    // With editing over, a pointer outside counts as leaving again; this gives it 0.6 s more.
    state_->holdUntil = Clock::fromNow(0.6);
    passThrough(pointer());
}

// Turns scrolling over the island into steps, opening, closing or a track change. swipe_ adds up
// the movement and swiped_ lets a gesture act once; both start afresh when a new gesture begins.
// Scrolling is ignored while editing or dropping.
void NotchController::scroll(const ScrollEvent& event)
{
    if (!config_.gestures() || state_->editing() || state_->dropping())
        return;
    // A new gesture starts from nothing even when it begins off the island.
    if (event.phase == ScrollPhase::began) {
        swipe_ = QSizeF(0, 0);
        swiped_ = false;
    }
    const QPointF at = pointer();
    if (!contains(at))
        return;
    const double dx = event.delta.x();
    const double dy = event.delta.y();

    if (state_->isOpen() && state_->activePane() == Pane::calendar) {
        // Only the side more than 30 left of the anchor steps the calendar, and the run-out of a
        // swipe does not count.
        if (at.x() >= anchorX_ - 30 || event.phase == ScrollPhase::momentum)
            return;
        // Each notch of a wheel steps a week on its own, at most one step per 0.2 s.
        double sum = dy;
        if (event.wheel) {
            // secondsUntil() is negative for a past moment: a step 0.1 s ago gives -0.1 and blocks
            // this notch, one 0.3 s ago gives -0.3 and lets it through.
            if (std::abs(dy) <= 0.4 || Clock::secondsUntil(lastWheel_) >= -0.2)
                return;
            lastWheel_ = Clock::now();
        } else {
            if (swiped_)
                return;
            swipe_.rheight() += dy;
            // A touchpad swipe has to add up to more than 34 before it makes its one step.
            if (std::abs(swipe_.height()) <= 34)
                return;
            swiped_ = true;
            sum = swipe_.height();
        }
        withAnimation(Motion::soft, [&] { state_->setMonthOffset(state_->monthOffset() + (sum < 0 ? 1 : -1)); });
        return;
    }

    if (swiped_ || event.phase == ScrollPhase::momentum)
        return;
    swipe_ += QSizeF(dx, dy);
    const double w = swipe_.width();
    const double h = swipe_.height();
    // The movement must be clearly vertical: 40 down with 20 sideways passes, as 40 is over 30,
    // but 40 with 30 sideways does not reach 45. The sideways test below mirrors this one, so the
    // two cannot both hold.
    if (std::abs(h) > 36 && std::abs(h) > 1.5 * std::abs(w)) {
        const bool closingPane = state_->activePane() == Pane::home || state_->activePane() == Pane::music
            || state_->activePane() == Pane::tray;
        if (!state_->isOpen() && h > 0 && !showsCard(state_->live())) {
            swiped_ = true;
            open();
        } else if (state_->isOpen() && closingPane && h < 0 && !(event.wheel && wheelScrollsAt(pointer()))) {
            // A wheel over content that can scroll is left to that content; a touchpad swipe
            // closes all the same.
            swiped_ = true;
            close();
        }
    }
    if (std::abs(w) > 44 && std::abs(w) > 1.5 * std::abs(h)) {
        Media& media = Media::shared();
        if (!media.track())
            return;
        // Among the open panes, only Music and Home change the track by a sideways swipe.
        if (state_->isOpen() && state_->activePane() != Pane::music && state_->activePane() != Pane::home)
            return;
        // A Home row wider than its room scrolls sideways instead.
        if (homeRowScrolls())
            return;
        swiped_ = true;
        if (w < 0)
            media.next();
        else
            media.previous();
        if (config_.haptics())
            Haptics::shared().perform(HapticPattern::levelChange);
    }
}

bool NotchController::homeRowScrolls() const
{
    return state_->isOpen() && state_->activePane() == Pane::home
        && HomeLayout::width(state_->homeWidgets()) > state_->maxContent();
}

bool NotchController::wheelScrollsAt(QPointF point) const
{
    if (homeRowScrolls())
        return true;
    // Starts at the innermost child under the point and walks up through its parents, looking for
    // a scroll area with room to move. A point over no child gives false.
    const QPoint local = (point - QPointF(panel_->pos())).toPoint();
    for (QWidget* widget = panel_->childAt(local); widget; widget = widget->parentWidget())
        if (const auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            if (area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0)
                return true;
    return false;
}

void NotchController::beginDrop()
{
    leaveWork_.cancel();
    if (Shelf::draggingOut && !buttonPressed())
        Shelf::draggingOut = false;
    // A drag already being followed is not begun twice, and one that comes from the shelf itself
    // is not offered a drop.
    if (state_->dropping() || Shelf::draggingOut)
        return;
    ShareService::shared().refresh();
    // Here the island is neither opened nor put into dropping; the surface goes over it as it
    // stands, and dropped() then sends the files to the tray.
    if (NotchDropDelegate::straight(*state_)) {
        showSurface();
        return;
    }
    Activity::shared().dismissNotice();
    withAnimation(state_->isOpen() ? Motion::soft : openCurve(config_.speed()), [this] {
        state_->setConverting(std::nullopt);
        state_->setDropping(true);
        state_->setOpen(true);
    });
    if (config_.haptics())
        Haptics::shared().perform(HapticPattern::alignment);
    passThrough(pointer());
    // The surface takes its size from hitRect(), so it comes after the island has been opened.
    showSurface();
}

void NotchController::catchDrags(bool on)
{
    // The two flags are opposites, so unequal values mean there is nothing to do: asked to catch
    // while not passing through, the catcher is catching already.
    if (catcher_->passesThrough() != on)
        return;
    // A window takes the pointer over the size it has when it begins to take it.
    catcher_->setGeometry(catcherFrame(on));
    catcher_->setPassThrough(!on);
    // The panel lies above the catcher and has to let the pointer through wherever the catcher now
    // takes drags.
    passThrough(pointer());
}

QRectF NotchController::surfaceFrame() const { return grown(hitRect(), 6, 0); }

void NotchController::showSurface()
{
    surface_->setGeometry(surfaceFrame().toRect());
    // A repeated call refits the surface and restarts the idle count, but the timer is started
    // only once.
    idleLooks_ = 0;
    if (surfaceUp_)
        return;
    surfaceUp_ = true;
    surface_->present();
    surfaceTimer_ = Scheduler::shared().every(0.2, [this] { watchSurface(); });
}

// Runs every 0.2 s while the surface is up. A drag can end without the surface being told, so the
// mouse button decides: while it is held the surface follows the island's size.
void NotchController::watchSurface()
{
    if (!surfaceUp_)
        return;
    if (buttonPressed()) {
        idleLooks_ = 0;
        const QRect frame = surfaceFrame().toRect();
        if (surface_->geometry() != frame)
            surface_->setGeometry(frame);
        return;
    }
    // The third look in a row without a button, about 0.6 s after the release, takes the surface
    // away. The wait leaves time for the drop itself to arrive.
    if (++idleLooks_ > 2) {
        hideSurface();
        if (state_->dropping())
            endDropSoon();
    }
}

void NotchController::hideSurface()
{
    surfaceTimer_.cancel();
    if (!surfaceUp_)
        return;
    surfaceUp_ = false;
    surface_->hide();
    // A surface hidden under the pointer may get no leave event, so the hover is cleared by hand.
    state_->dropHover = false;
    if (state_->trayHot())
        withAnimation(Motion::quick, [this] { state_->setTrayHot(false); });
}

void NotchController::dragMoved(QPointF point)
{
    state_->dropHover = true;
    // In a full drop the point picks a zone; in a straight one there are no zones and the tray
    // alone lights up.
    if (state_->dropping()) {
        const DropZone zone = zoneAt(point);
        if (state_->dropZone() != zone)
            withAnimation(Motion::quick, [&] { state_->setDropZone(zone); });
    } else if (!state_->trayHot()) {
        withAnimation(Motion::quick, [this] { state_->setTrayHot(true); });
    }
}

DropZone NotchController::zoneAt(QPointF point) const
{
    const std::optional<ScreenDisplay> display = screen();
    if (!display)
        return DropZone::tray;
    return NotchGeometry::zone(point, hitRect(), state_->paneWidth(), state_->topInset(), display->frame.top());
}

// Ends the drop 0.35 s from now unless the drag is still over the surface by then. The delay
// covers the step from the catcher to the surface, where one window reports a leave before the
// other reports the drag.
void NotchController::endDropSoon()
{
    std::erase_if(dropChecks_, [](const Scheduler::Handle& check) { return !check.pending(); });
    dropChecks_.push_back(Scheduler::shared().after(0.35, [this] {
        if (!state_->dropping() || state_->dropHover)
            return;
        const QPointF at = pointer();
        // Still held within 12 of the island: the drag may come back, so the question is put off
        // by another round.
        if (buttonPressed() && grown(hitRect(), 12, 12).contains(at)) {
            endDropSoon();
            return;
        }
        // Gone from the island, or still dragging beyond that margin, closes it. A release on the
        // island only ends the drop and leaves it open.
        if (!contains(at) || buttonPressed()) {
            close();
            return;
        }
        hideSurface();
        withAnimation(Motion::soft, [this] {
            state_->setDropping(false);
            state_->setDropZone(std::nullopt);
        });
    }));
}

bool NotchController::dropped(const QList<QUrl>& files, QPointF point)
{
    const DropZone zone = state_->dropping() ? zoneAt(point) : DropZone::tray;
    // Keeps the island open for 1.2 s so that it does not close as soon as the files land.
    state_->holdUntil = Clock::fromNow(1.2);
    hideSurface();
    return take(files, zone);
}

std::function<void(const QUrl&)> NotchController::promised(QPointF point)
{
    const DropZone zone = state_->dropping() ? zoneAt(point) : DropZone::tray;
    state_->holdUntil = Clock::fromNow(2.5);
    hideSurface();
    QPointer<NotchController> self(this);
    // Files are written after the drop, when the island may have changed or gone. The zone is
    // therefore fixed at the drop and the controller is held weakly.
    return [self, zone](const QUrl& file) {
        if (self)
            self->take({file}, zone);
    };
}

bool NotchController::take(const QList<QUrl>& files, DropZone zone)
{
    const bool taken = NotchDropDelegate::take(files, zone, *state_);
    // The pointer may already rest outside: leaving is decided now, not at its next move.
    if (state_->isOpen()) {
        const QPointF at = pointer();
        hovered(at, contains(at));
    }
    return taken;
}

void NotchController::applyFullscreen()
{
    const std::optional<ScreenDisplay> display = screen();
    const std::optional<QRect> full = WindowSystem::shared().fullscreenWindow();
    // A fullscreen window belongs to the display that holds its centre, so one on a neighbouring
    // screen does not hide this island.
    const bool hidden = config_.hideInFullscreen() && display && full && display->frame.contains(full->center());
    // The panel's own visibility serves as the record of what was applied last, so repeated
    // signals do not show or hide the windows again.
    if (hidden == panel_->isHidden())
        return;
    if (hidden) {
        hideSurface();
        panel_->hide();
        catcher_->hide();
    } else {
        catcher_->present();
        panel_->present();
    }
}

void NotchController::applyMasks()
{
    // Without a compositor translucent pixels show black: each window keeps only the island.
    if (WindowSystem::shared().compositing()) {
        // The panel's mask stands for all three, which are set and cleared together.
        if (!panel_->mask().isEmpty()) {
            panel_->clearMask();
            catcher_->clearMask();
            surface_->clearMask();
        }
        return;
    }
    const QRegion island = island_->drawnRegion();
    panel_->setMask(island);
    // The region is in panel coordinates and is shifted into each window's own: with the panel at
    // x 400 and the catcher at 700, it moves by -300.
    catcher_->setMask(island.translated(panel_->pos() - catcher_->pos()));
    surface_->setMask(island.translated(panel_->pos() - surface_->pos()));
}

void NotchController::rehearse() { island_->rehearse(); }
