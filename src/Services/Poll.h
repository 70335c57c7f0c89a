#pragma once

#include "Platform/Scheduler.h"

#include <QDateTime>

#include <functional>

// A repeating check that runs only while it could act, so that nothing wakes the program at
// rest. It keeps the beat it began with: run again after a rest, it fires on the grid of
// `period` seconds that started at `begin`, as if it had been repeating all along.
class Poll {
public:
    // Fixes the beat from now; the poll rests until `run(true)`. A second call does nothing.
    void begin(double period, std::function<void()> work);
    bool begun() const { return origin_.isValid(); }
    // Resumes or rests the poll; before `begin` it does nothing.
    void run(bool on);

private:
    double period_ = 0;
    QDateTime origin_;
    std::function<void()> work_;
    Scheduler::Handle timer_;
};
