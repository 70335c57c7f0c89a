/*
 * Holds the animation switch and builds the shared transition.
 */
#include "Motion/Motion.h"

#include "Motion/Ticker.h"

namespace {

bool off = false;

} // namespace

Transition Motion::focus()
{
    return {
        {{16, 0, 0.86}, Curve::spring(0.42, 0.8).delayed(0.07)},
        {{12, 0, 1.04}, Curve::easeIn(0.11)},
    };
}

void Motion::setAnimationsOff(bool on)
{
    // Set before finishing, so a FrameLoop started meanwhile stays still.
    off = on;
    if (on)
        Ticker::finishAll();
}

bool Motion::animationsOff() { return off; }
