/*
 * Serves as both clock and scheduler, so timers and the time they read move together. Work waits
 * in a queue ordered by due millisecond, then by a sequence number that keeps equal times in the
 * order they were queued. advance() runs what falls due, whereas sleep() lets time pass without
 * running anything. Cancelling sets a flag on the shared entry, which stays queued until its time
 * comes.
 */
#include "fakes/VirtualTime.h"

#include <QTimeZone>

#include <cmath>

struct VirtualTime::Entry {
    qint64 intervalMs = 0;
    bool repeating = false;
    bool cancelled = false;
    bool queued = true;
    std::function<void()> work;
};

class VirtualTime::VirtualJob final : public Scheduler::Job {
public:
    explicit VirtualJob(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
    void cancel() override { entry_->cancelled = true; }
    // A one-shot stops being pending just before its work runs; a repeating job stays pending
    // until cancelled.
    bool pending() const override { return !entry_->cancelled && entry_->queued; }

private:
    std::shared_ptr<Entry> entry_;
};

VirtualTime::VirtualTime(const QDateTime& start) : now_(start)
{
    Clock::install(this);
    Scheduler::install(this);
}

VirtualTime::~VirtualTime()
{
    Clock::install(nullptr);
    Scheduler::install(nullptr);
}

Scheduler::Handle VirtualTime::after(double seconds, std::function<void()> work)
{
    return schedule(seconds, false, std::move(work));
}

Scheduler::Handle VirtualTime::every(double seconds, std::function<void()> work)
{
    return schedule(seconds, true, std::move(work));
}

Scheduler::Handle VirtualTime::schedule(double seconds, bool repeating, std::function<void()> work)
{
    auto entry = std::make_shared<Entry>();
    // Repeating work waits at least 1 ms; with 0 it would requeue itself at the same instant and
    // advance() would never finish.
    entry->intervalMs = std::max<qint64>(repeating ? 1 : 0, Scheduler::milliseconds(seconds));
    entry->repeating = repeating;
    entry->work = std::move(work);
    queue_[{now_.toMSecsSinceEpoch() + entry->intervalMs, sequence_++}] = entry;
    return Handle(std::make_unique<VirtualJob>(entry));
}

void VirtualTime::advance(double seconds)
{
    const qint64 end = now_.toMSecsSinceEpoch() + std::llround(seconds * 1000.0);
    // Work due exactly at the end still runs, as does work queued meanwhile if it falls due in
    // time.
    while (!queue_.empty() && queue_.begin()->first.first <= end) {
        auto node = queue_.extract(queue_.begin());
        auto entry = node.mapped();
        if (entry->cancelled)
            continue;
        now_ = QDateTime::fromMSecsSinceEpoch(node.key().first, now_.timeZone());
        // The next round is queued before the work runs, so the work can cancel it, and is counted
        // from the due time, so it does not drift.
        if (entry->repeating)
            queue_[{node.key().first + entry->intervalMs, sequence_++}] = entry;
        else
            entry->queued = false;
        auto work = entry->work;
        work();
    }
    now_ = QDateTime::fromMSecsSinceEpoch(end, now_.timeZone());
}

void VirtualTime::sleep(double seconds)
{
    const qint64 ms = std::llround(seconds * 1000.0);
    now_ = now_.addMSecs(ms);
    std::map<std::pair<qint64, qint64>, std::shared_ptr<Entry>> moved;
    // Every due time shifts by the same amount, so a timer with 300 ms left still has 300 ms left
    // after sleep(2).
    for (auto& [key, entry] : queue_)
        moved[{key.first + ms, key.second}] = entry;
    queue_ = std::move(moved);
}

int VirtualTime::pendingCount() const
{
    int count = 0;
    for (const auto& [key, entry] : queue_)
        count += entry->cancelled ? 0 : 1;
    return count;
}
