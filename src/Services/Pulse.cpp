#include "Services/Pulse.h"

#include "Services/Battery.h"

#include <algorithm>

Pulse& Pulse::shared()
{
    static Pulse* instance = new Pulse(HostLoad::shared(), Battery::shared());
    return *instance;
}

Pulse::Pulse(HostLoad& host, Battery& battery, QObject* parent) : QObject(parent), host_(host), battery_(battery) {}

void Pulse::watch()
{
    watchers_ += 1;
    if (timer_.pending())
        return;
    last_ = host_.ticks();
    timer_ = Scheduler::shared().every(interval, [this] { sample(); });
    filled_ = 0;
    readPower(true);
    Q_EMIT changed();
    first_ = Scheduler::shared().after(firstSample, [this] { sample(); });
}

void Pulse::unwatch()
{
    watchers_ = std::max(0, watchers_ - 1);
    if (watchers_ > 0)
        return;
    timer_.cancel();
    first_.cancel();
}

void Pulse::push(QList<double>& series, double value)
{
    series.removeFirst();
    series.append(value);
}

void Pulse::sample()
{
    if (!timer_.pending())
        return;
    const auto now = host_.ticks();
    if (!now)
        return;
    if (last_ && now->total > last_->total) {
        cpu_ = std::clamp((now->busy - last_->busy) / (now->total - last_->total), 0.0, 1.0);
        push(history_, cpu_);
    }
    last_ = now;
    readPower(false);
    if (filled_ < length)
        filled_ += 1;
    Q_EMIT changed();
}

void Pulse::readPower(bool fill)
{
    // Memory is read only on a machine without a battery.
    power_ = battery_.hasBattery() ? battery_.level() / 100.0 : host_.memory().value_or(0);
    if (fill)
        powerHistory_ = QList<double>(length, power_);
    else
        push(powerHistory_, power_);
}
