#pragma once

// A damped harmonic oscillator of unit mass, described the way designers tune it: `response` is
// the period of the undamped motion in seconds (ω = 2π / response) and `dampingFraction` the
// share of critical damping (below 1 it overshoots, 1 is critical, above 1 it creeps).
// Positions are offsets from the target, which the oscillator pulls towards 0.
class Spring {
public:
    struct State {
        double offset = 0;
        double velocity = 0;
    };

    constexpr Spring(double response, double dampingFraction)
        : response_(response > 0 ? response : 1e-3),
          dampingFraction_(dampingFraction > 0 ? dampingFraction : 0),
          omega_(twoPi / response_)
    {
    }

    constexpr double response() const { return response_; }
    constexpr double dampingFraction() const { return dampingFraction_; }
    constexpr double omega() const { return omega_; }

    // The closed-form state `seconds` after `start`.
    State at(State start, double seconds) const;

private:
    // Spelt out: moc cannot read <numbers>.
    static constexpr double twoPi = 6.283185307179586;

    double response_;
    double dampingFraction_;
    double omega_;
};
