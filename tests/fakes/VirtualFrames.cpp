/*
 * Keeps a list of frame callbacks and runs them as advance() steps through display frames. Each
 * entry is shared between that list and the job behind the caller's handle, so cancelling only
 * sets a flag. The next display frame drops flagged entries from the list.
 */
#include "fakes/VirtualFrames.h"

#include <algorithm>

struct VirtualFrames::Entry {
    std::function<void()> frame;
    double interval = 0;
    double due = 0;
    bool cancelled = false;
};

class VirtualFrames::Job final : public Scheduler::Job {
public:
    explicit Job(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
    void cancel() override { entry_->cancelled = true; }
    bool pending() const override { return !entry_->cancelled; }

private:
    std::shared_ptr<Entry> entry_;
};

VirtualFrames::VirtualFrames(double interval) : interval_(interval), nextFrame_(now_ + interval)
{
    FrameClock::install(this);
}

VirtualFrames::~VirtualFrames() { FrameClock::install(nullptr); }

Scheduler::Handle VirtualFrames::frames(double interval, std::function<void()> frame)
{
    auto entry = std::make_shared<Entry>();
    entry->frame = std::move(frame);
    // Frames asked for at about the display's rate come on every display frame.
    entry->interval = interval > interval_ * 1.5 ? interval : 0;
    // With a 1/60 display the limit is 0.025 s: 1/50 becomes 0 and runs on every frame, while 1/30
    // keeps its interval.
    entry->due = now_ + entry->interval;
    entries_.push_back(entry);
    return Scheduler::Handle(std::make_unique<Job>(entry));
}

void VirtualFrames::advance(double seconds)
{
    const double end = now_ + seconds;
    // The small tolerance keeps rounding in the summed times from losing a frame that falls right
    // at the end.
    while (nextFrame_ <= end + 1e-9) {
        now_ = nextFrame_;
        nextFrame_ += interval_;
        std::erase_if(entries_, [](const auto& entry) { return entry->cancelled; });
        // Iterates over a copy because a callback may ask for new frames, which would change
        // entries_; those first run on a later frame. The flag is checked again since an earlier
        // callback may have cancelled this one.
        for (const auto& entry : std::vector(entries_)) {
            if (entry->cancelled || now_ < entry->due - 1e-9)
                continue;
            // Counting from the due time keeps the average rate: a 0.04 s interval due at 0.04
            // runs at 0.05 and is next due at 0.08, not 0.09.
            entry->due = std::max(entry->due + entry->interval, now_);
            entry->frame();
        }
    }
    now_ = end;
}

int VirtualFrames::runningCount() const
{
    return int(std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry->cancelled; }));
}
