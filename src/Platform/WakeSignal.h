#pragma once

// A descriptor that a thread's poll can wait on while another thread signals it: signal() makes
// it readable until clear(). Signals given meanwhile add up to one.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // False when the descriptor could not be made (errno tells why).
    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void signal() const;
    void clear() const;

private:
    const int fd_;
};
