#include "Motion/FrameClock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>

namespace {

// Frames on the beats of their interval, each timer armed for the next beat. A repeating timer
// counts whole milliseconds: at 16 ms for a 60 Hz display it would draw every 25th frame twice
// in one refresh, and far more on faster displays.
class BeatJob final : public Scheduler::Job {
public:
    BeatJob(const FrameClock& clock, double interval, std::function<void()> frame)
        : clock_(clock), interval_(interval), start_(clock.current()), timer_(new QTimer)
    {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        // The frame may drop its own handle while it runs: the next beat is armed before, and the
        // frame is held by the timer, which goes later, never mid-signal.
        QObject::connect(timer_, &QTimer::timeout, timer_, [this, frame = std::move(frame)] {
            arm();
            frame();
        });
        arm();
    }
    ~BeatJob() override
    {
        timer_->stop();
        timer_->deleteLater();
    }
    void cancel() override { timer_->stop(); }
    bool pending() const override { return timer_->isActive(); }

private:
    void arm()
    {
        timer_->start(Scheduler::milliseconds(FrameClock::untilFrame(interval_, clock_.current() - start_)));
    }

    const FrameClock& clock_;
    double interval_;
    double start_;
    QTimer* timer_;
};

class DisplayClock final : public FrameClock {
public:
    DisplayClock() { elapsed_.start(); }
    double current() const override { return elapsed_.nsecsElapsed() / 1e9; }
    Scheduler::Handle frames(double interval, std::function<void()> frame) override
    {
        return Scheduler::Handle(std::make_unique<BeatJob>(*this, interval, std::move(frame)));
    }

private:
    QElapsedTimer elapsed_;
};

} // namespace

double FrameClock::untilFrame(double interval, double elapsed)
{
    return interval * (std::floor(elapsed / interval + 0.5) + 1) - elapsed;
}

FrameClock& FrameClock::system()
{
    static DisplayClock display;
    return display;
}
