#pragma once

#include "Motion/Animated.h"
#include "Sections/Agents/DayStrip.h"

#include <memory>
#include <vector>

// One lane's day strip as it is drawn: its runs move to new slot sets along the curve of the
// change (a run that grows stretches, one that goes fades out where it stood, a new one fades
// in), and a run that turns bright or dim changes its white the same way. Runs are matched by
// their order in the strip.
class LaneStrip {
public:
    explicit LaneStrip(QWidget* owner) : owner_(owner) {}
    LaneStrip(const LaneStrip&) = delete;
    LaneStrip& operator=(const LaneStrip&) = delete;

    void set(const QList<qint64>& slots, bool live, qint64 now);
    // The runs at this moment, for DayStrip::paint.
    QList<DayStrip::Bar> bars() const;

private:
    struct Run {
        Run(QWidget* owner, QPointF startSpan, double startWhite)
            : span(owner, startSpan), white(owner, startWhite), presence(owner, 0.0)
        {
        }
        // (start, count) in slots.
        Animated<QPointF> span;
        Animated<double> white;
        Animated<double> presence;
        bool gone = false;
    };

    QWidget* owner_;
    // The strip's runs in order, then the ones fading out.
    std::vector<std::unique_ptr<Run>> runs_;
};
