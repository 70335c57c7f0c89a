/*
 * Runs delayed and repeating work on Qt timers, one per job. Seconds become whole milliseconds
 * before the timer starts, and the returned handle owns the job, so dropping it stops the timer.
 * The calling thread needs a running event loop.
 */
#include "Platform/Scheduler.h"

#include <QTimer>

#include <cmath>
#include <limits>

namespace {

class TimerJob final : public Scheduler::Job {
public:
    TimerJob(double seconds, bool repeating, std::function<void()> work) : timer_(new QTimer)
    {
        timer_->setSingleShot(!repeating);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(Scheduler::milliseconds(seconds));
        // The timer is also the context, so the work is freed with it, after a running call
        // returns.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(work));
        timer_->start();
    }
    // The work may drop its own handle while it runs, so the timer goes later, never mid-signal.
    ~TimerJob() override
    {
        timer_->stop();
        timer_->deleteLater();
    }
    void cancel() override { timer_->stop(); }
    bool pending() const override { return timer_->isActive(); }

private:
    QTimer* timer_;
};

class EventLoopScheduler final : public Scheduler {
public:
    Handle after(double seconds, std::function<void()> work) override
    {
        return Handle(std::make_unique<TimerJob>(seconds, false, std::move(work)));
    }
    Handle every(double seconds, std::function<void()> work) override
    {
        return Handle(std::make_unique<TimerJob>(seconds, true, std::move(work)));
    }
};

} // namespace

int Scheduler::milliseconds(double seconds)
{
    constexpr int longest = std::numeric_limits<int>::max();
    if (std::isnan(seconds))
        return longest;
    const double ms = std::round(seconds * 1000.0);
    if (ms <= 0)
        return 0;
    // Compared as a double because converting infinity to int is undefined.
    return ms >= double(longest) ? longest : int(ms);
}

double Scheduler::untilBeat(double period, double elapsed)
{
    double past = std::fmod(elapsed, period);
    // fmod keeps the sign of elapsed: with period 5, -2 becomes 3, leaving 2 seconds.
    if (past < 0)
        past += period;
    return period - past;
}

Scheduler& Scheduler::system()
{
    static EventLoopScheduler loop;
    return loop;
}
