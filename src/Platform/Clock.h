#pragma once

#include <QDateTime>

// The wall clock. Tests install a virtual clock so that time-dependent rules run without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime current() const = 0;

    static QDateTime now();
    // Seconds from now until `moment` (negative when it lies in the past).
    static double secondsUntil(const QDateTime& moment);
    static QDateTime fromNow(double seconds);

    static Clock& shared();
    // Installs `clock` as the shared one; nullptr restores the system clock.
    static void install(Clock* clock);
};
