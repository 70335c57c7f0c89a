/*
 * Evaluates the oscillator's exact solution for the damping at hand, so a result depends on the
 * start state and time, not on frame steps.
 */
#include "Motion/Spring.h"

#include <cmath>

Spring::State Spring::at(State start, double t) const
{
    const double x0 = start.offset;
    const double v0 = start.velocity;
    const double w = omega_;
    const double z = dampingFraction_;
    if (t <= 0)
        return start;

    if (z < 1) {
        const double wd = w * std::sqrt(1 - z * z);
        const double decay = std::exp(-z * w * t);
        // Chosen so that the velocity at time 0 equals v0.
        const double b = (v0 + z * w * x0) / wd;
        const double c = std::cos(wd * t);
        const double s = std::sin(wd * t);
        const double x = decay * (x0 * c + b * s);
        const double v = decay * ((b * wd - z * w * x0) * c - (x0 * wd + z * w * b) * s);
        return {x, v};
    }
    // Needs its own form: wd and r2 - r1 would both be 0 as divisors.
    if (z == 1) {
        const double decay = std::exp(-w * t);
        const double b = v0 + w * x0;
        return {decay * (x0 + b * t), decay * (b - w * (x0 + b * t))};
    }
    const double root = w * std::sqrt(z * z - 1);
    const double r1 = -z * w + root;
    const double r2 = -z * w - root;
    // Solves c1 + c2 = x0 and c1·r1 + c2·r2 = v0.
    const double c2 = (v0 - r1 * x0) / (r2 - r1);
    const double c1 = x0 - c2;
    const double e1 = std::exp(r1 * t);
    const double e2 = std::exp(r2 * t);
    return {c1 * e1 + c2 * e2, c1 * r1 * e1 + c2 * r2 * e2};
}
