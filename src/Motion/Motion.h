#pragma once

#include "Motion/Curve.h"
#include "Motion/Transition.h"

// The shared animation curves and the shared content transition, so that every part of the
// island moves alike.
namespace Motion {

// General state changes: the island's size and content, editing, scrolling, levels.
inline constexpr Curve soft = Curve::spring(0.3, 0.88);
// Live activities and notices appearing and going, the start of a drop.
inline constexpr Curve live = Curve::spring(0.42, 0.8);
// Switching sections and a section's mode.
inline constexpr Curve pane = Curve::spring(0.44, 0.76);
// Small elements that appear or react: menu labels, tabs, corner buttons, new items.
inline constexpr Curve pop = Curve::spring(0.44, 0.64);
// Pointer and press feedback: highlights, small steppers, hover states.
inline constexpr Curve quick = Curve::spring(0.2, 0.9);

// A share, opacity or presence at or below this draws nothing: a spring settles towards zero
// without reaching it exactly, and a view skips its work below this.
inline constexpr double invisible = 0.001;

// Content comes in from smaller, blurred and transparent, growing from its top edge, just after
// the old content has begun to leave; old content swells, blurs and fades out quickly.
Transition focus();

// While on, every animation finishes at once and every change snaps (pictures, tests).
void setAnimationsOff(bool off);
bool animationsOff();

} // namespace Motion
