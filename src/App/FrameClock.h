#pragma once

#include "Platform/Scheduler.h"

#include <functional>

// The time animations are computed in, and the source of display frames. Tests install a
// virtual one so that frames and time advance only when the test says.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds on a monotonic clock.
    virtual double current() const = 0;
    // Calls `frame` every `interval` seconds until the handle goes.
    virtual Scheduler::Handle frames(double interval, std::function<void()> frame) = 0;

    static double now() { return shared().current(); }
    static FrameClock& shared();
    // Installs `clock` as the shared one; nullptr restores the real one.
    static void install(FrameClock* clock);
};
