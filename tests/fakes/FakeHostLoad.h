#pragma once

#include "Platform/HostLoad.h"

#include <QList>

// Processor counters and memory use set by the test; each reading of the counters takes the
// next queued sample (the last one repeats), nothing once `failing` is set.
class FakeHostLoad final : public HostLoad {
public:
    std::optional<ProcessorTicks> ticks() override
    {
        reads += 1;
        if (failing || samples.isEmpty())
            return std::nullopt;
        return samples.size() > 1 ? samples.takeFirst() : samples.first();
    }
    std::optional<double> memory() override
    {
        memoryReads += 1;
        return used;
    }

    QList<ProcessorTicks> samples;
    std::optional<double> used = 0.5;
    bool failing = false;
    int reads = 0;
    int memoryReads = 0;
};
