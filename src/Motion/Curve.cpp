#include "Motion/Curve.h"

#include <cmath>

Curve::State Curve::sample(State start, double elapsed) const
{
    const double t = elapsed - delay_;
    if (t <= 0)
        return {start.offset, 0};
    if (const auto* spring = std::get_if<Spring>(&shape_))
        return spring->at(start, t);
    const auto& timed = std::get<Timed>(shape_);
    if (t >= timed.duration)
        return {0, 0};
    const double share = t / timed.duration;
    return {start.offset * (1 - timed.pace.progress(share)),
        -start.offset * timed.pace.slope(share) / timed.duration};
}

bool Curve::atRest(State start, double elapsed, double tolerance) const
{
    if (elapsed < delay_)
        return false;
    if (const auto* spring = std::get_if<Spring>(&shape_)) {
        // Near the target with little speed left: an underdamped spring crossing the target
        // still moves fast, so it is not taken for rest.
        const State now = spring->at(start, elapsed - delay_);
        return std::abs(now.offset) <= tolerance && std::abs(now.velocity) <= tolerance * spring->omega();
    }
    return elapsed - delay_ >= std::get<Timed>(shape_).duration;
}
