#pragma once

#include "Platform/Installable.h"

#include <QByteArray>

#include <optional>

// Cumulative processor time of all processors, in clock ticks.
struct ProcessorTicks {
    double busy = 0;  // user + nice + system + irq + softirq
    double total = 0; // busy + idle + iowait
    bool operator==(const ProcessorTicks&) const = default;
};

// The machine's processor counters (/proc/stat) and memory use (/proc/meminfo). Tests install
// one that hands out fixed samples.
class HostLoad : public Installable<HostLoad> {
public:
    virtual ~HostLoad() = default;
    // Nothing when the counters cannot be read.
    virtual std::optional<ProcessorTicks> ticks() = 0;
    // The share of memory in use, 0...1; nothing when it cannot be read.
    virtual std::optional<double> memory() = 0;

    // The "cpu" line (all processors) of /proc/stat; nothing without one of at least four counters.
    static std::optional<ProcessorTicks> parseStat(const QByteArray& text);
    // (MemTotal − MemAvailable) / MemTotal, at most 1; nothing without both or with a zero total.
    static std::optional<double> parseMeminfo(const QByteArray& text);

private:
    friend class Installable<HostLoad>;
    static HostLoad& system();
};
