#pragma once

#include "Services/Pomodoro.h"
#include "fakes/VirtualTime.h"

// Puts the shared focus timer into the states the island draws, on virtual time.
namespace FocusTimerRig {

// Idle at the first focus period, not ringing.
inline void idle() { Pomodoro::shared().startOver(); }

// Counting down a fresh focus period, one second in: "24:59" with the default length.
inline void counting(VirtualTime& time)
{
    idle();
    Pomodoro::shared().start();
    time.advance(1.0);
}

// A focus period that has just ended: the alarm rings.
inline void ringing(VirtualTime& time)
{
    idle();
    Pomodoro::shared().setRemaining(1);
    Pomodoro::shared().start();
    time.advance(1.0);
}

} // namespace FocusTimerRig
