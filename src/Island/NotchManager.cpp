/*
 * Keeps one island controller for each screen that is not hidden and passes pointer and wheel
 * input to all of them. start builds the set and subscribes to screen, setting and input changes;
 * rebuild then adds and drops controllers as screens or the hidden list change. Pane commands act
 * on the island under the pointer, while Escape concerns all islands together. A button press
 * starts a timer that looks for a file drag by comparing the drag count with restCount_, and a
 * release stops it.
 */
#include "Island/NotchManager.h"

#include "Island/DragKinds.h"
#include "Island/NotchController.h"
#include "Island/NotchState.h"
#include "Model/Config.h"
#include "Model/Showcase.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/ScreenInfo.h"
#include "Services/Shelf.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSet>
#include <QWheelEvent>
#include <QWindow>

NotchManager& NotchManager::shared()
{
    // Allocated once and never deleted, so its destructor does not run during static teardown at
    // exit.
    static auto* instance =
        new NotchManager(Config::shared(), Defaults::shared(), ScreenInfo::shared(), GlobalInput::shared());
    return *instance;
}

NotchManager::NotchManager(Config& config, Defaults& defaults, ScreenInfo& screens, GlobalInput& input, QObject* parent)
    : QObject(parent), config_(config), defaults_(defaults), screens_(screens), input_(input), restCount_(input.dragCount())
{
}

NotchManager::~NotchManager() = default;

quint32 NotchManager::displayID(const QScreen* screen) { return ScreenInfo::displayID(screen); }

QList<NotchController*> NotchManager::controllers() const
{
    QList<NotchController*> list;
    for (const auto& controller : controllers_)
        list.append(controller.get());
    return list;
}

void NotchManager::start()
{
    rebuild();
    connect(&screens_, &ScreenInfo::changed, this, &NotchManager::rebuild);
    // The setting is applied on the next turn, never inside its setter.
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::hiddenDisplays)
            hiddenWork_ = Scheduler::shared().after(0, [this] { rebuild(); });
    });
    connect(&input_, &GlobalInput::pointerEvent, this, &NotchManager::pointerEvent);
    qApp->installEventFilter(this);
    // The image plugins load on a worker, and the first island's processor time is not spent
    // on them.
    rehearsal_ = Scheduler::shared().after(rehearseAfter, [this] {
        DragKinds::prepare();
        for (const auto& controller : controllers_)
            controller->rehearse();
    });
}

// Controllers whose screen stays are left in place and keep their state; only newly wanted
// displays get one. layout then runs on the survivors too, since their screen may have moved or
// changed size.
void NotchManager::rebuild()
{
    const QSet<QString>& hidden = config_.hiddenDisplays();
    QList<ScreenDisplay> kept;
    QSet<quint32> wanted;
    for (const ScreenDisplay& display : screens_.displays()) {
        if (hidden.contains(display.name))
            continue;
        kept.append(display);
        wanted.insert(display.id);
    }
    // A controller takes its windows, the editing backdrop among them, when it goes.
    std::erase_if(controllers_, [&](const auto& controller) { return !wanted.contains(controller->displayID()); });
    for (const ScreenDisplay& display : kept) {
        const bool known = std::any_of(controllers_.begin(), controllers_.end(),
                                       [&](const auto& controller) { return controller->displayID() == display.id; });
        if (known)
            continue;
        controllers_.push_back(std::make_unique<NotchController>(display.id, config_, defaults_));
        connect(controllers_.back().get(), &NotchController::settingsRequested, this, &NotchManager::settingsRequested);
    }
    for (const auto& controller : controllers_)
        controller->layout();
}

// Falls back to the longest-standing controller when the pointer is on a hidden screen, so a
// command still reaches an island. The result is null only when there are no controllers, which
// callers must check.
NotchController* NotchManager::underPointer() const
{
    const QPointF at = input_.pointer();
    for (const auto& controller : controllers_) {
        const std::optional<ScreenDisplay> display = controller->screen();
        if (display && display->frame.contains(at))
            return controller.get();
    }
    return controllers_.empty() ? nullptr : controllers_.front().get();
}

void NotchManager::toggle(Pane pane)
{
    if (!config_.panes().contains(pane))
        return;
    // With the clipboard strip switched on, its key belongs to the strip, not to the islands.
    if (pane == Pane::clipboard && config_.clipStrip()) {
        Q_EMIT clipStripToggled();
        return;
    }
    NotchController* controller = underPointer();
    if (!controller)
        return;
    // show also switches an open island, so a pane's key moves from one pane to another and closes
    // the island only when that pane is already showing.
    if (controller->state().isOpen() && controller->state().activePane() == pane)
        controller->close();
    else
        controller->show(pane);
}

void NotchManager::edit()
{
    if (NotchController* controller = underPointer())
        controller->state().beginEditing();
}

// Returns true only after closing the islands, which makes eventFilter swallow the key. One open
// island on the terminal pane is enough to leave all of them as they are and let the key travel on
// to its window.
bool NotchManager::escape()
{
    bool anyOpen = false;
    for (const auto& controller : controllers_) {
        if (!controller->state().isOpen())
            continue;
        anyOpen = true;
        if (controller->state().activePane() == Pane::terminal)
            return false;
    }
    if (!anyOpen)
        return false;
    for (const auto& controller : controllers_)
        controller->close();
    return true;
}

void NotchManager::pointerEvent(PointerEvent event)
{
    // A drag can only begin while the button is held, so the drag watch ticks only then; what
    // the drag selection held before the press is an earlier drag's.
    if (event == PointerEvent::leftDown || event == PointerEvent::leftUp) {
        restCount_ = input_.dragCount();
        dragTimer_.cancel();
        if (event == PointerEvent::leftDown)
            dragTimer_ = Scheduler::shared().every(0.12, [this] { lookForDrag(); });
        else
            for (NotchController* controller : controllers())
                controller->catchDrags(false);
    }
    const QPointF at = input_.pointer();
    for (NotchController* controller : controllers())
        controller->handle(event, at);
    // Looks at once on movement instead of waiting up to 0.12 s for the next tick.
    if (event == PointerEvent::leftDragged)
        lookForDrag();
}

void NotchManager::lookForDrag()
{
    if (Showcase::folder())
        return;
    const int count = input_.dragCount();
    // A look that finds the button up takes the current count as the new resting value, so a drag
    // that has ended is not mistaken for a new one.
    if (!input_.buttons().testFlag(Qt::LeftButton)) {
        restCount_ = count;
        return;
    }
    // With a count of 7 at the press, 7 still means no drag has begun and 8 means one has.
    // restCount_ stays at 7 while the button is held, so later looks go on seeing the same drag.
    if (count == restCount_)
        return;
    // The catchers look at the drag themselves and pass by one without files.
    for (NotchController* controller : controllers())
        controller->catchDrags(true);
    if (!DragKinds::carriesFiles(input_.dragTypes(), input_.dragUrls()))
        return;
    const QPointF at = input_.pointer();
    for (NotchController* controller : controllers()) {
        // Looks repeat for as long as the drag lasts, so an island already in its drop state is
        // passed over rather than begun again. Nothing begins while the shelf's own files are
        // being dragged out.
        if (controller->state().dropping() || Shelf::draggingOut)
            continue;
        // A closed island answers only to its drag zone; an open one also answers anywhere that
        // counts as on it.
        if (controller->dragZone().contains(at))
            controller->beginDrop();
        else if (controller->state().isOpen() && controller->contains(at))
            controller->beginDrop();
    }
}

bool NotchManager::eventFilter(QObject* watched, QEvent* event)
{
    // Each input event reaches its window first and its widgets after; the window sees it once.
    if (!qobject_cast<QWindow*>(watched))
        return false;
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QDateTime now = Clock::now();
        // Milliseconds become seconds, so 250 gives 0.25. The first wheel event has no
        // predecessor, and the huge gap keeps it from looking like the continuation of an earlier
        // scroll.
        const double since = lastScroll_.isValid() ? lastScroll_.msecsTo(now) / 1000.0 : 1e9;
        lastScroll_ = now;
        const ScrollEvent scroll = ScrollEvent::from(wheel->angleDelta(), wheel->pixelDelta(), wheel->phase(), since);
        for (NotchController* controller : controllers())
            controller->scroll(scroll);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        return escape();
    }
    return false;
}
