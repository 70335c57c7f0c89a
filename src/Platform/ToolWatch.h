#pragma once

#include <atomic>
#include <cstdint>

// The link between a long job on a worker thread and the one who watches it: every external tool
// the job runs counts its output here as progress, and ends at once when the watch is stopped.
// A job takes a watch for its thread with a `Scope`; tools run outside any scope are unwatched.
class ToolWatch {
public:
    std::uint64_t progress() const { return progress_.load(); }
    void noteProgress() { progress_.fetch_add(1); }
    void stop() { stopped_.store(true); }
    bool stopped() const { return stopped_.load(); }

    // The watch of the calling thread, or nullptr.
    static ToolWatch* current();

    class Scope {
    public:
        explicit Scope(ToolWatch& watch);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ToolWatch* previous_;
    };

private:
    std::atomic<std::uint64_t> progress_{0};
    std::atomic<bool> stopped_{false};
};
