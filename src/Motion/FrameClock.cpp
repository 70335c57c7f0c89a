#include "Motion/FrameClock.h"

#include <QElapsedTimer>

namespace {

class DisplayClock final : public FrameClock {
public:
    DisplayClock() { elapsed_.start(); }
    double current() const override { return elapsed_.nsecsElapsed() / 1e9; }
    Scheduler::Handle frames(double interval, std::function<void()> frame) override
    {
        return Scheduler::shared().every(interval, std::move(frame));
    }

private:
    QElapsedTimer elapsed_;
};

} // namespace

FrameClock& FrameClock::system()
{
    static DisplayClock display;
    return display;
}
