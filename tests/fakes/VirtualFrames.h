#pragma once

#include "Motion/FrameClock.h"

#include <memory>
#include <vector>

// A frame clock on virtual time. Installing it makes FrameClock use it; `advance` moves time
// forward one display frame (`interval`) at a time, running at each the frame callbacks that are
// due: every one asked for at most a display frame apart, the others once their own interval
// has passed.
class VirtualFrames final : public FrameClock {
public:
    explicit VirtualFrames(double interval = 1.0 / 60);
    ~VirtualFrames() override;

    double current() const override { return now_; }
    Scheduler::Handle frames(double interval, std::function<void()> frame) override;

    void advance(double seconds);
    // Frame callbacks that are still wanted (one per running ticker).
    int runningCount() const;

private:
    struct Entry;
    class Job;

    double interval_;
    double now_ = 100.0;
    double nextFrame_;
    std::vector<std::shared_ptr<Entry>> entries_;
};
