#pragma once

#include "Platform/PowerSources.h"

// Power sources set by the test; `change()` and `switchLowPower()` announce like the system does.
class FakePowerSources final : public PowerSources {
public:
    std::optional<QList<PowerSource>> sources() const override { return list; }
    bool lowPowerMode() const override { return lowPower; }

    void change(std::optional<QList<PowerSource>> now)
    {
        list = std::move(now);
        Q_EMIT sourcesChanged();
    }
    void switchLowPower(bool on)
    {
        lowPower = on;
        Q_EMIT lowPowerModeChanged();
    }

    std::optional<QList<PowerSource>> list = QList<PowerSource>();
    bool lowPower = false;
};
