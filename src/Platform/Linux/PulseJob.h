#pragma once

#include <functional>
#include <vector>

struct pa_context;
struct pa_operation;

// Operations on one connection whose answers are awaited together: tells once, after the last
// one has ended, whether every one succeeded. An operation that could not be sent, or that the
// connection's end cancelled, counts as failed. Made with `new`; deletes itself after telling.
class PulseJob {
public:
    PulseJob(pa_context* context, std::function<void(bool)> done);
    PulseJob(const PulseJob&) = delete;
    PulseJob& operator=(const PulseJob&) = delete;

    pa_context* context() const { return context_; }
    // Awaits `operation` (and drops the caller's reference to it).
    void await(pa_operation* operation);
    void fail() { ok_ = false; }
    // Runs `cleanup` when the job ends, for what its operations' callbacks share.
    void atEnd(std::function<void()> cleanup) { cleanups_.push_back(std::move(cleanup)); }
    // Called once the first operations are sent: the job can end from then on, at once when
    // nothing is pending.
    void sent();

    // Success callbacks for operations awaited by a job (its user data): a refusal fails the
    // job; with `succeededOrGone`, an object that no longer exists does not.
    static void succeeded(pa_context* context, int success, void* job);
    static void succeededOrGone(pa_context* context, int success, void* job);

private:
    ~PulseJob() = default;
    void ended();

    pa_context* context_;
    std::function<void(bool)> done_;
    std::vector<std::function<void()>> cleanups_;
    // One for the sender until `sent()`, one for each operation on its way.
    int pending_ = 1;
    bool ok_ = true;
};
