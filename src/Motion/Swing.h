#pragma once

#include "Motion/TimingCurve.h"

// A timed animation repeated forever with auto-reverse: out along `pace` over `duration`
// seconds, back the same way, and so on. The share of the way out, 0 to 1, `elapsed` seconds
// after the swing began (0 before it begins; a duration of zero or less stays at the start).
namespace Swing {

double at(double elapsed, double duration, TimingCurve pace = TimingCurve::easeInOut());

} // namespace Swing
