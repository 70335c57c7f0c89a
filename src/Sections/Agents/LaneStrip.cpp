/*
 * Keeps one animated object per run, so that a new slot set moves the existing capsules instead of
 * replacing them. Each set() drops finished runs, pairs the staying ones with the new runs by
 * index, and adds or retires the difference; bars() samples the result for drawing.
 */
#include "Sections/Agents/LaneStrip.h"

#include <algorithm>

void LaneStrip::set(const QList<qint64>& slots, bool live, qint64 now)
{
    // Runs that have finished fading out are done with.
    std::erase_if(runs_, [](const auto& run) { return run->gone && !run->presence.moving(); });
    std::vector<std::unique_ptr<Run>> staying;
    std::vector<std::unique_ptr<Run>> leaving;
    for (auto& run : runs_)
        (run->gone ? leaving : staying).push_back(std::move(run));

    const QList<DayStrip::Run> next = DayStrip::runs(slots);
    runs_.clear();
    for (qsizetype i = 0; i < next.size(); ++i) {
        const QPointF span(double(next[i].start), double(next[i].count));
        const double white = DayStrip::bright(next[i], live, now) ? 1.0 : 0.4;
        if (size_t(i) < staying.size()) {
            std::unique_ptr<Run>& run = staying[size_t(i)];
            run->span.set(span);
            run->white.set(white);
            runs_.push_back(std::move(run));
        } else {
            // A new run comes in where it stands.
            runs_.push_back(std::make_unique<Run>(owner_, span, white));
            runs_.back()->presence.set(1.0);
        }
    }
    // Surplus runs leave from the end. When slot 13 joins 10-12 and 14-15, the first run stretches
    // to (10, 6) and the second fades out.
    for (size_t i = size_t(next.size()); i < staying.size(); ++i) {
        staying[i]->gone = true;
        staying[i]->presence.set(0.0);
        runs_.push_back(std::move(staying[i]));
    }
    // Leaving runs go last, so the staying ones keep the order that the next pairing by index
    // depends on.
    for (auto& run : leaving)
        runs_.push_back(std::move(run));
}

QList<DayStrip::Bar> LaneStrip::bars() const
{
    QList<DayStrip::Bar> out;
    for (const auto& run : runs_) {
        const QPointF span = run->span.value();
        out.append({span.x(), span.y(), run->white.value() * std::clamp(run->presence.value(), 0.0, 1.0)});
    }
    return out;
}
