#pragma once

#include "Platform/WakeSignal.h"

#include <QThread>

#include <memory>
#include <mutex>

// Reads a pseudo-terminal's output on a thread of its own into a buffer of fixed size, which the
// main thread empties in order. The kernel hands a terminal's output out 4 KB at a time and often
// makes a reader wait for its own worker in between; here that waiting overlaps the main thread's
// work instead of adding to it. While the buffer is full nothing is read, so a program that
// writes faster than it is shown waits in its writes, as on any slow terminal.
class TerminalReader {
public:
    static constexpr size_t capacity = 1 << 20;

    TerminalReader();
    ~TerminalReader();
    TerminalReader(const TerminalReader&) = delete;
    TerminalReader& operator=(const TerminalReader&) = delete;

    // False when the descriptors it signals with could not be made (errno tells why).
    bool valid() const { return ready_.valid() && wake_.valid(); }
    // Starts reading `master`, which is non-blocking and stays open until stop() has returned.
    void start(int master);

    // Readable while there are bytes to take or the end to see, for a notifier on the main thread.
    int readyFd() const { return ready_.fd(); }
    // Moves up to `size` of the oldest bytes read into `into`; returns how many.
    size_t take(char* into, size_t size);
    // True once nothing more will come and every byte read has been taken.
    bool atEnd() const;
    // The child has ended: what it left on the terminal is read, then reading stops, also when
    // something it started goes on writing (after a buffer's worth at the most).
    void drain();
    // Stops reading at once, with the thread joined.
    void stop();

private:
    void run();
    // Waits until `fd` (when >= 0) or the wake-up descriptor is readable.
    void wait(int fd);

    int master_ = -1;
    const WakeSignal ready_; // the main thread's: bytes or the end are there
    const WakeSignal wake_;  // the thread's: room, a drain or a stop
    // Untouched pages cost no memory: an idle shell's output stays at the front.
    const std::unique_ptr<char[]> buffer_;
    std::unique_ptr<QThread> thread_;

    mutable std::mutex mutex_;
    size_t head_ = 0; // oldest byte not taken
    size_t count_ = 0;
    size_t drained_ = 0; // bytes read since drain()
    bool draining_ = false;
    bool stopping_ = false;
    bool ended_ = false;
    bool waitingForRoom_ = false;
};
