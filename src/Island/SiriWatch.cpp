/*
 * Looks through the window list at intervals while the setting is on and passes to the activity
 * whether a matching window shows.
 */
#include "Island/SiriWatch.h"

#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Services/Activity.h"

SiriWatch& SiriWatch::shared()
{
    static auto* instance = new SiriWatch(Config::shared(), Activity::shared(), onScreenWindows());
    return *instance;
}

SiriWatch::SiriWatch(Config& config, Activity& activity, WindowList windows, QObject* parent)
    : QObject(parent), config_(config), activity_(activity), windows_(std::move(windows))
{
}

void SiriWatch::apply()
{
    // Cancelled first, so apply() can run again after a change of setting without leaving the old
    // timer going.
    timer_.cancel();
    if (config_.liveSiri() && windows_)
        timer_ = Scheduler::shared().every(1.2, [this] { set(look(windows_())); });
    else
        set(false);
}

bool SiriWatch::look(const QList<ListedWindow>& windows)
{
    // A window without an alpha counts as opaque; one at 0.01 or less counts as hidden.
    for (const ListedWindow& window : windows)
        if (window.owner == QLatin1String("Siri") && window.alpha.value_or(1.0) > 0.01)
            return true;
    return false;
}

void SiriWatch::set(bool visible)
{
    // An unchanged answer starts no animation.
    if (activity_.siri() != visible)
        withAnimation(Motion::live, [&] { activity_.setSiri(visible); });
}
