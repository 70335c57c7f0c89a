#pragma once

#include "Platform/PowerSources.h"

#include <QObject>

#include <optional>

class Activity;

// The machine's own battery, re-read whenever the system reports a change (never polled), and
// the moment mains power gets connected, which flashes the charging activity.
class Battery : public QObject {
    Q_OBJECT
public:
    static Battery& shared();
    // Reads once (announcing nothing) and starts following `sources`.
    Battery(PowerSources& sources, Activity& activity, QObject* parent = nullptr);

    // Percent, 0...100, of the last battery read.
    int level() const { return level_; }
    bool charging() const { return charging_; }
    bool onAC() const { return onAC_; }
    // Once a battery has been seen this stays true.
    bool hasBattery() const { return hasBattery_; }
    // Minutes of battery time left; nullopt when the system has no positive estimate.
    std::optional<int> minutesLeft() const { return minutesLeft_; }
    bool lowPower() const { return lowPower_; }

    void read();

    // Percent charged; a capacity beyond its maximum or below zero stays within 0...100.
    static int levelOf(int currentCapacity, int maxCapacity);

Q_SIGNALS:
    void changed();

private:
    PowerSources& sources_;
    Activity& activity_;
    int level_ = 0;
    bool charging_ = false;
    bool onAC_ = false;
    bool hasBattery_ = false;
    std::optional<int> minutesLeft_;
    bool lowPower_ = false;
    // Set after the first read, so that starting on mains power announces nothing.
    bool ready_ = false;
};
