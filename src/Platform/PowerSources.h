#pragma once

#include "Platform/Installable.h"

#include <QList>
#include <QObject>

#include <optional>

// One power source as the system describes it. Fields the system leaves out keep the values
// given here.
struct PowerSource {
    bool internalBattery = false; // the machine's own battery (not a mouse's, not a UPS)
    int currentCapacity = 0;
    int maxCapacity = 100;
    bool acPower = false;         // the machine draws mains power
    bool isCharging = false;
    int timeToEmpty = 0;          // minutes; 0 or less when the system has no estimate
    bool operator==(const PowerSource&) const = default;
};

// The machine's power sources and its power-saving mode; both announce their changes by
// signal, so nobody needs to poll.
class PowerSources : public QObject, public Installable<PowerSources> {
    Q_OBJECT
public:
    using QObject::QObject;

    // The sources in the system's order; nullopt when the system gives no information at all.
    virtual std::optional<QList<PowerSource>> sources() const = 0;
    virtual bool lowPowerMode() const = 0;

Q_SIGNALS:
    void sourcesChanged();
    void lowPowerModeChanged();

private:
    friend class Installable<PowerSources>;
    static PowerSources& system();
};
