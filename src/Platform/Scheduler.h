#pragma once

#include "Platform/Installable.h"

#include <functional>
#include <memory>

// Delayed and repeating work on the main thread. Work is held through a `Handle` kept in a
// field: replacing or destroying the handle cancels the work, so superseded work never runs.
class Scheduler : public Installable<Scheduler> {
public:
    class Job {
    public:
        virtual ~Job() = default;
        virtual void cancel() = 0;
        virtual bool pending() const = 0;
    };

    class Handle {
    public:
        Handle() = default;
        explicit Handle(std::unique_ptr<Job> job) : job_(std::move(job)) {}
        Handle(Handle&&) noexcept = default;
        Handle& operator=(Handle&& other) noexcept
        {
            if (this != &other) {
                cancel();
                job_ = std::move(other.job_);
            }
            return *this;
        }
        ~Handle() { cancel(); }

        void cancel()
        {
            if (job_)
                job_->cancel();
            job_.reset();
        }
        // True while the work is still due (a single-shot job that ran is no longer pending).
        bool pending() const { return job_ && job_->pending(); }

    private:
        std::unique_ptr<Job> job_;
    };

    virtual ~Scheduler() = default;
    virtual Handle after(double seconds, std::function<void()> work) = 0;
    virtual Handle every(double seconds, std::function<void()> work) = 0;

    // A delay in whole milliseconds as a timer takes it. A negative delay is due at once; one
    // longer than a timer can hold (about 24.8 days), infinite or not a number waits that
    // longest interval, so work asked for "never" never runs early and never runs in a loop.
    static int milliseconds(double seconds);
    // Seconds from a moment `elapsed` seconds after a repeating job began until its next beat,
    // the job beating every `period` seconds: always ahead, a whole period on a beat itself, so
    // work that comes back on its beat never runs twice at one moment. A moment before the
    // start (a clock set back) lies on the same grid.
    static double untilBeat(double period, double elapsed);

private:
    friend class Installable<Scheduler>;
    static Scheduler& system();
};
