/*
 * Reads the time through the shared clock, so both conversions follow a clock that a test
 * installs.
 */
#include "Platform/Clock.h"

#include <cmath>

namespace {

class SystemClock final : public Clock {
public:
    QDateTime current() const override { return QDateTime::currentDateTime(); }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock system;
    return system;
}

QDateTime Clock::now() { return shared().current(); }

double Clock::secondsUntil(const QDateTime& moment)
{
    return now().msecsTo(moment) / 1000.0;
}

QDateTime Clock::fromNow(double seconds)
{
    // Rounded to the nearest millisecond: 0.0016 adds 2 ms, not 1.
    return now().addMSecs(qint64(std::llround(seconds * 1000.0)));
}
