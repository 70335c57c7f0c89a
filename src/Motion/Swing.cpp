/*
 * Folds elapsed time into alternating outward and return legs.
 */
#include "Motion/Swing.h"

#include <cmath>

double Swing::at(double elapsed, double duration, TimingCurve pace)
{
    if (duration <= 0 || elapsed <= 0)
        return 0;
    const double legs = elapsed / duration;
    const double leg = std::floor(legs);
    const double out = pace.progress(legs - leg);
    // With duration 2, elapsed 3 is halfway through leg 1, returning.
    return std::fmod(leg, 2.0) == 0 ? out : 1 - out;
}
