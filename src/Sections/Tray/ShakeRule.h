#pragma once

#include <QDateTime>
#include <QList>

// Tells a shake from the pointer's horizontal moves during one press: a move counts once the
// pointer is more than 14 points from the last counted spot, a counted move against the last
// one's direction (or the first) is a turn, and four turns each less than 0.8 s before the
// newest make a shake. A shake starts the count afresh.
class ShakeRule {
public:
    // The button went down at `x`.
    void reset(double x);
    // The pointer is at `x` at `now`; returns whether this move completed a shake.
    bool moved(double x, const QDateTime& now);

    int turns() const { return int(turns_.size()); }

    static constexpr double step = 14;
    static constexpr double window = 0.8;
    static constexpr int needed = 4;

private:
    double lastX_ = 0;
    int direction_ = 0;
    QList<QDateTime> turns_;
};
