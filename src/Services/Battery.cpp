/*
 * Folds the system's power sources into one battery state, emits changed() and tells the activity
 * when mains power arrives. The constructor reads before it connects, so the first read sets the
 * baseline; later sourcesChanged signals run read() again. Low-power mode has its own signal.
 */
#include "Services/Battery.h"

#include "Services/Activity.h"

#include <algorithm>

Battery& Battery::shared()
{
    static Battery* instance = new Battery(PowerSources::shared(), Activity::shared());
    return *instance;
}

Battery::Battery(PowerSources& sources, Activity& activity, QObject* parent)
    : QObject(parent), sources_(sources), activity_(activity), lowPower_(sources.lowPowerMode())
{
    read();
    connect(&sources_, &PowerSources::sourcesChanged, this, &Battery::read);
    connect(&sources_, &PowerSources::lowPowerModeChanged, this, [this] {
        lowPower_ = sources_.lowPowerMode();
        Q_EMIT changed();
    });
}

int Battery::levelOf(int currentCapacity, int maxCapacity)
{
    // 64 bits keep the product from overflowing: 2500 of 4000 gives 62, the fraction dropped.
    // Without a positive maximum the capacity itself counts as percent.
    const qint64 level = maxCapacity >= 1 ? qint64(currentCapacity) * 100 / maxCapacity : currentCapacity;
    return int(std::clamp<qint64>(level, 0, 100));
}

void Battery::read()
{
    const auto list = sources_.sources();
    // Without a list the last values stay and ready_ is untouched.
    if (!list)
        return;
    for (const PowerSource& source : *list) {
        if (!source.internalBattery)
            continue;
        const bool wasOnAC = onAC_;
        hasBattery_ = true;
        level_ = levelOf(source.currentCapacity, source.maxCapacity);
        onAC_ = source.acPower;
        charging_ = source.isCharging;
        minutesLeft_ = source.timeToEmpty >= 1 ? std::optional(source.timeToEmpty) : std::nullopt;
        if (ready_ && onAC_ && !wasOnAC)
            activity_.pluggedIn();
        Q_EMIT changed();
    }
    ready_ = true;
}
