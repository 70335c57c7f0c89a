/*
 * Finds the curve parameter s whose x equals the given time, then reads y, or dy/ds over dx/ds, at
 * that s. Both public methods clamp time to 0..1 before parameterFor, which starts its search from
 * it.
 */
#include "Motion/TimingCurve.h"

#include <algorithm>
#include <cmath>

namespace {

// One coordinate at s; the start point is 0, so its term drops out, and the end point is 1, which
// leaves s³.
double bezier(double a, double b, double s)
{
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s)
{
    const double u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

} // namespace

double TimingCurve::parameterFor(double time) const
{
    // Newton's method converges in a few steps for these gentle curves; bisection keeps it
    // safe where the slope flattens out.
    double s = time;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1_, x2_, s) - time;
        if (std::abs(error) < 1e-7)
            return s;
        const double d = bezierSlope(x1_, x2_, s);
        if (std::abs(d) < 1e-6)
            break;
        s = std::clamp(s - error / d, 0.0, 1.0);
    }
    // Bisection starts afresh and needs x to grow with s, as it does for x1 and x2 within 0..1.
    double low = 0, high = 1;
    s = time;
    for (int i = 0; i < 40; ++i) {
        const double x = bezier(x1_, x2_, s);
        if (std::abs(x - time) < 1e-7)
            break;
        (x < time ? low : high) = s;
        s = (low + high) / 2;
    }
    return s;
}

double TimingCurve::progress(double time) const
{
    time = std::clamp(time, 0.0, 1.0);
    return bezier(y1_, y2_, parameterFor(time));
}

double TimingCurve::slope(double time) const
{
    time = std::clamp(time, 0.0, 1.0);
    const double s = parameterFor(time);
    const double dx = bezierSlope(x1_, x2_, s);
    return dx > 1e-9 ? bezierSlope(y1_, y2_, s) / dx : 0.0;
}
