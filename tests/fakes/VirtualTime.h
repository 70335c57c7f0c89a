#pragma once

#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <map>
#include <memory>

// A clock and a scheduler on virtual time. Installing it makes Clock::now() and
// Scheduler::shared() use it; `advance` runs due work in time order, moving the clock to each
// job's due moment first.
class VirtualTime final : public Clock, public Scheduler {
public:
    explicit VirtualTime(const QDateTime& start = QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    ~VirtualTime() override;

    QDateTime current() const override { return now_; }
    Handle after(double seconds, std::function<void()> work) override;
    Handle every(double seconds, std::function<void()> work) override;

    void advance(double seconds);
    void setNow(const QDateTime& moment) { now_ = moment; }
    // The machine sleeps for `seconds`: the wall clock jumps ahead while pending work keeps the
    // time it still had to wait, as timers on a monotonic clock do.
    void sleep(double seconds);
    int pendingCount() const;

private:
    struct Entry;
    class VirtualJob;
    Handle schedule(double seconds, bool repeating, std::function<void()> work);

    QDateTime now_;
    qint64 sequence_ = 0;
    // Keyed by (due msecs since epoch, sequence) so equal due times run in scheduling order.
    std::map<std::pair<qint64, qint64>, std::shared_ptr<Entry>> queue_;
};
