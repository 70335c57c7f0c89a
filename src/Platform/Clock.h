#pragma once

#include "Platform/Installable.h"

#include <QDateTime>

// The wall clock. Tests install a virtual clock so that time-dependent rules run without sleeping.
class Clock : public Installable<Clock> {
public:
    virtual ~Clock() = default;
    virtual QDateTime current() const = 0;

    static QDateTime now();
    // Seconds from now until `moment` (negative when it lies in the past).
    static double secondsUntil(const QDateTime& moment);
    static QDateTime fromNow(double seconds);

private:
    friend class Installable<Clock>;
    static Clock& system();
};
