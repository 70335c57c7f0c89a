#pragma once

#include "Platform/HostLoad.h"
#include "Platform/Scheduler.h"

#include <QList>
#include <QObject>

#include <optional>

class Battery;

// Processor load and, on a machine with a battery its charge, else the share of memory in use:
// the last value and the last 40 samples of each, oldest first. It samples once a second, but
// only while at least one view that shows it is on screen (`watch`/`unwatch` count them).
class Pulse : public QObject {
    Q_OBJECT
public:
    static Pulse& shared();
    Pulse(HostLoad& host, Battery& battery, QObject* parent = nullptr);

    double cpu() const { return cpu_; }
    const QList<double>& history() const { return history_; }
    double power() const { return power_; }
    const QList<double>& powerHistory() const { return powerHistory_; }
    // Samples taken since sampling last started, at most `length`.
    int filled() const { return filled_; }
    int watchers() const { return watchers_; }
    bool sampling() const { return timer_.pending(); }

    void watch();
    void unwatch();

    static constexpr int length = 40;
    static constexpr double interval = 1.0;
    // The first sample comes this soon after sampling starts, before the first tick.
    static constexpr double firstSample = 0.4;

Q_SIGNALS:
    void changed();

private:
    void sample();
    void readPower(bool fill);
    static void push(QList<double>& series, double value);

    HostLoad& host_;
    Battery& battery_;
    double cpu_ = 0;
    QList<double> history_ = QList<double>(length, 0.0);
    double power_ = 0;
    QList<double> powerHistory_ = QList<double>(length, 0.0);
    int filled_ = 0;
    int watchers_ = 0;
    std::optional<ProcessorTicks> last_;
    Scheduler::Handle timer_;
    Scheduler::Handle first_;
};
