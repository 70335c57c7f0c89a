#pragma once

// The pace of a timed animation: a cubic Bézier from (0, 0) to (1, 1) through two control
// points, mapping the share of the duration that has passed to the share of the way covered.
class TimingCurve {
public:
    constexpr TimingCurve(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

    static constexpr TimingCurve linear() { return {0, 0, 1, 1}; }
    static constexpr TimingCurve easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr TimingCurve easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr TimingCurve easeInOut() { return {0.42, 0, 0.58, 1}; }

    // The share of the way covered when `time` (0 to 1, clamped) of the duration has passed.
    double progress(double time) const;
    // d progress / d time at `time`.
    double slope(double time) const;

private:
    double parameterFor(double time) const;

    double x1_, y1_, x2_, y2_;
};
