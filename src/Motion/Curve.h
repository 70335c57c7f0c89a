#pragma once

#include "Motion/Spring.h"
#include "Motion/TimingCurve.h"

#include <variant>

// How an animated value travels to a new target: a spring, or a timing curve over a duration,
// either of which may start late. A curve works on offsets from the target (see Spring::State),
// so it serves every component of every animated value alike.
class Curve {
public:
    using State = Spring::State;

    static constexpr Curve spring(double response, double dampingFraction)
    {
        return Curve(Spring(response, dampingFraction));
    }
    static constexpr Curve timed(TimingCurve pace, double duration) { return Curve(Timed{pace, duration}); }
    static constexpr Curve linear(double duration) { return timed(TimingCurve::linear(), duration); }
    static constexpr Curve easeIn(double duration) { return timed(TimingCurve::easeIn(), duration); }
    static constexpr Curve easeOut(double duration) { return timed(TimingCurve::easeOut(), duration); }
    static constexpr Curve easeInOut(double duration) { return timed(TimingCurve::easeInOut(), duration); }

    // The same curve, started `seconds` late; during the wait the value holds still.
    constexpr Curve delayed(double seconds) const
    {
        Curve later = *this;
        later.delay_ = seconds > 0 ? seconds : 0;
        return later;
    }
    constexpr double delay() const { return delay_; }

    // The offset from the target and the velocity `elapsed` seconds after a start in `start`.
    // A timed curve starts from rest whatever the velocity it is given.
    State sample(State start, double elapsed) const;
    // True once the motion has come within `tolerance` of the target and stays there.
    bool atRest(State start, double elapsed, double tolerance) const;

private:
    struct Timed {
        TimingCurve pace;
        double duration;
    };
    explicit constexpr Curve(std::variant<Spring, Timed> shape) : shape_(shape) {}

    std::variant<Spring, Timed> shape_;
    double delay_ = 0;
};
