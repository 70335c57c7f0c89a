/*
 * Holds what the island shows and works out its sizes from that and the settings. Setters store a
 * value and emit changed(); the sizes are computed afresh on every call, so they follow the fields
 * without being invalidated. The open size grows outward from the content of the active pane,
 * through the margins and the tab bar, to the ears and the menu below. The closed size depends on
 * the live activity instead, which is chosen from the flags gathered in liveSnapshot().
 */
#include "Island/NotchState.h"

#include "Model/Config.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Services/Activity.h"
#include "Services/Agenda.h"
#include "Services/Media.h"
#include "Services/Pomodoro.h"

#include <algorithm>

namespace {

// Read at construction and written by setSoundPanel(), so both must use the same key for the
// choice to last.
const QString soundPanelKey = QStringLiteral("soundPanel");

} // namespace

NotchState::NotchState(Config& config, Defaults& defaults, QObject* parent)
    : QObject(parent), config_(config), defaults_(defaults), soundPanel_(defaults.boolValue(soundPanelKey))
{
}

NotchState::NotchState() : NotchState(Config::shared(), Defaults::shared()) {}

#define QUILLMERE_NOTCH_SETTER(type, name, setter, initial) \
    void NotchState::setter(const type& value)             \
    {                                                       \
        if (name##_ == value)                               \
            return;                                         \
        name##_ = value;                                    \
        Q_EMIT changed();                                   \
    }
QUILLMERE_NOTCH_FIELDS(QUILLMERE_NOTCH_SETTER)
#undef QUILLMERE_NOTCH_SETTER

void NotchState::setSoundPanel(bool on)
{
    // Unlike the generated setters, this saves and emits even when the value stays the same.
    soundPanel_ = on;
    defaults_.setBool(soundPanelKey, on);
    Q_EMIT changed();
}

void NotchState::flipSoundPanel()
{
    holdUntil = Clock::fromNow(0.8);
    // The change is made inside the animation so that whatever reacts to changed() moves along
    // that curve.
    withAnimation(Motion::pane, [this] { setSoundPanel(!soundPanel_); });
}

double NotchState::margin() const { return 2 * (config_.usedExtraWidth() + 22); }

int NotchState::paneCount() const { return int(config_.panes().size()); }

Pane NotchState::activePane() const
{
    // pane_ itself is kept, so the chosen section returns once editing ends or the settings list
    // it again.
    if (editing_ || !config_.panes().contains(pane_))
        return Pane::home;
    return pane_;
}

QList<Widget> NotchState::homeWidgets() const
{
    QList<Widget> widgets = config_.widgets();
    // A pending widget already in the list is not added twice. The index is clamped, so 5 in a
    // list of two appends.
    if (pending_ && !widgets.contains(*pending_))
        widgets.insert(std::clamp<qsizetype>(pendingIndex_, 0, widgets.size()), *pending_);
    return widgets;
}

bool NotchState::homeSolo() const
{
    return config_.homeBigPlayer() && !editing_ && homeWidgets() == QList<Widget>{Widget::player};
}

double NotchState::maxContent() const { return std::max(screenWidth_ - margin() - 24 - 28, 300.0); }

double NotchState::barWidth() const
{
    if (config_.menuStyle() != MenuStyle::notch || editing_)
        return 300;
    const double tabs = 32.0 * paneCount();
    // Beside a notch both sides get the same width, although the tabs need just one, which keeps
    // the notch centred: five panes round a 200 wide notch give 200 + 2 * (160 + 24) = 568.
    return hasNotch_ ? notch_.width() + 2 * (tabs + 14 + 10) : tabs + 14 + 16 + 54 + 14;
}

double NotchState::paneWidth() const
{
    // openSize() adds the margin again, so it is taken off here; otherwise the pane would come out
    // wider than the bar it has to match.
    const double around = hasNotch_ && config_.menuStyle() == MenuStyle::notch
        ? notch_.width() + 2 * (32.0 * paneCount() + 14 + 10) - margin()
        : 0;
    return std::min(maxContent(), std::max(around, 736.0));
}

double NotchState::topInset() const { return hasNotch_ ? std::max(notch_.height() + 2, 34.0) + 8 : 42; }

QSizeF NotchState::musicSize() const
{
    const double width = std::min(maxContent(), std::max(barWidth() - margin(), 440.0));
    const double height = (config_.playerExtended() ? 138 : 110) + (soundPanel_ ? 176 : 0);
    return {width, height};
}

QSizeF NotchState::contentSize() const
{
    // A drop comes before the active pane, even while editing.
    if (dropping_)
        return {paneWidth(), 118};
    switch (activePane()) {
    case Pane::home:
        if (homeSolo())
            return musicSize();
        return {std::min(HomeLayout::width(homeWidgets()), maxContent()), HomeLayout::widgetHeight};
    case Pane::music:
        return musicSize();
    case Pane::calendar:
        return {paneWidth(), 118};
    case Pane::tray:
        return {paneWidth(), converting_ ? 122.0 : 118.0};
    case Pane::clipboard:
        return {paneWidth(), config_.clipCompact() ? 252.0 : 118.0};
    case Pane::agents:
        return {paneWidth(), 144};
    case Pane::terminal:
        return {paneWidth(), 236};
    }
    return {};
}

QSizeF NotchState::openSize() const
{
    const QSizeF content = contentSize();
    // With no notch, five panes in the notch menu style, no extra size and the plain player, this
    // is max(258, 440 + 44) = 484 by 110 + 42 + 20 = 172.
    return {std::max(barWidth(), content.width() + margin()),
            content.height() + topInset() + config_.usedExtraHeight() + 20};
}

QSizeF NotchState::closedSize(Live live) const
{
    const double base = hasNotch_ ? notch_.width() : 130;
    const double side = hasNotch_ ? 104 : 88;
    const double height = notch_.height();
    switch (live) {
    case Live::none:
        if (hasNotch_)
            return notch_;
        // A hidden marker keeps its width and loses its height, so the island closes to a flat
        // line.
        return {config_.markerWidth(), config_.showMarker() ? config_.markerHeight() : 0.0};
    case Live::music:
    case Live::charging:
    case Live::timer:
    case Live::event:
        return {base + side, height};
    case Live::volume:
    case Live::siri:
        return {base + (hasNotch_ ? 176 : 160), height};
    case Live::song:
        return {base + side + 84, height + 27};
    case Live::notice:
        return {std::max(base + side, 340.0), height + 50};
    case Live::alarm:
        return {std::max(base + side, 372.0), height + 62};
    }
    return {};
}

double NotchState::radius(Live live) const
{
    if (isOpen_)
        return 32;
    switch (live) {
    case Live::none:
        return hasNotch_ ? 9 : 6;
    case Live::song:
        return 17;
    case Live::notice:
        return 22;
    case Live::alarm:
        return 26;
    default:
        return 12;
    }
}

QSizeF NotchState::outerSize(Live live) const
{
    // The sizes above are those of the body; this adds an ear on each side, 12 open, 5 closed and
    // 8 with a live activity. The numbers must stay in step with NotchRoot::earOf.
    if (isOpen_)
        return openSize() + QSizeF(24, 0);
    return closedSize(live) + QSizeF(live == Live::none ? 10 : 16, 0);
}

QSizeF NotchState::hitSize() const
{
    // Twice the screen's width, so while editing the area reaches past the island to both screen
    // edges.
    if (editing_)
        return {2 * screenWidth_, 4000};
    const QSizeF outer = outerSize();
    return {outer.width(), outer.height() + (showsMenu() ? 42 : 0)};
}

bool NotchState::showsBar() const { return isOpen_ && !editing_ && config_.menuStyle() == MenuStyle::notch; }

bool NotchState::showsMenu() const
{
    // A single section leaves nothing to switch to. The menu style test is the opposite of the one
    // in showsBar(), so the two never show together.
    return isOpen_ && !dropping_ && !editing_ && paneCount() >= 2 && config_.menuStyle() != MenuStyle::notch;
}

LiveSnapshot NotchState::liveSnapshot() const
{
    // The services are shared by the whole process, while the three live switches come from this
    // state's own settings.
    const Activity& activity = Activity::shared();
    LiveSnapshot now;
    now.notice = activity.notice().has_value();
    now.siri = activity.siri();
    now.volume = activity.volume().has_value();
    now.song = activity.song().has_value();
    now.charging = activity.charging();
    now.locked = activity.locked();
    const Media& media = Media::shared();
    now.track = media.track().has_value();
    now.active = media.active();
    now.eventSoon = Agenda::shared().soon().has_value();
    const Pomodoro& timer = Pomodoro::shared();
    now.alarm = timer.finished().has_value();
    now.timerRunning = timer.running();
    now.liveMusic = config_.liveMusic();
    now.liveTimer = config_.liveTimer();
    now.liveCalendar = config_.liveCalendar();
    now.peek = peek_;
    return now;
}
