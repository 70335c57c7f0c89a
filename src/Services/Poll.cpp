#include "Services/Poll.h"

#include "Platform/Clock.h"

void Poll::begin(double period, std::function<void()> work)
{
    if (begun())
        return;
    period_ = period;
    origin_ = Clock::now();
    work_ = std::move(work);
}

void Poll::run(bool on)
{
    if (!on) {
        timer_.cancel();
        return;
    }
    if (!begun() || timer_.pending())
        return;
    const double elapsed = origin_.msecsTo(Clock::now()) / 1000.0;
    timer_ = Scheduler::shared().after(Scheduler::untilBeat(period_, elapsed), [this] {
        // The repeating timer takes over before the work runs, so the work may rest the poll.
        timer_ = Scheduler::shared().every(period_, work_);
        work_();
    });
}
