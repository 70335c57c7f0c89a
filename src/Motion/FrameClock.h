#pragma once

#include "Platform/Installable.h"
#include "Platform/Scheduler.h"

#include <functional>

// The time animations are computed in, and the source of display frames. Tests install a
// virtual one so that frames and time advance only when the test says.
class FrameClock : public Installable<FrameClock> {
public:
    virtual ~FrameClock() = default;
    // Seconds on a monotonic clock.
    virtual double current() const = 0;
    // Calls `frame` every `interval` seconds until the handle goes.
    virtual Scheduler::Handle frames(double interval, std::function<void()> frame) = 0;

    static double now() { return shared().current(); }

    // Seconds from a moment `elapsed` seconds after frames began until the next frame, frames
    // falling every `interval`: the beat after the one nearest, so that a timer that fires a
    // little early or late keeps to the beats and never runs twice for one.
    static double untilFrame(double interval, double elapsed);

private:
    friend class Installable<FrameClock>;
    static FrameClock& system();
};
