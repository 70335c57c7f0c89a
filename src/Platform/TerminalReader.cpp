#include "Platform/TerminalReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <unistd.h>

TerminalReader::TerminalReader() : buffer_(std::make_unique_for_overwrite<char[]>(capacity)) {}

TerminalReader::~TerminalReader() { stop(); }

void TerminalReader::start(int master)
{
    master_ = master;
    thread_.reset(QThread::create([this] { run(); }));
    thread_->setObjectName(QStringLiteral("terminal reader"));
    thread_->start();
}

void TerminalReader::stop()
{
    if (!thread_)
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.signal();
    thread_->wait();
    thread_.reset();
}

void TerminalReader::drain()
{
    std::lock_guard lock(mutex_);
    draining_ = true;
    // A reader waiting for room reads on once there is some.
    if (!waitingForRoom_)
        wake_.signal();
}

size_t TerminalReader::take(char* into, size_t size)
{
    // The bytes are copied outside the lock, so that the thread is not held up meanwhile: it
    // writes only where nothing waits to be taken, and moves an empty buffer's start only.
    size_t head;
    size_t available;
    {
        std::lock_guard lock(mutex_);
        head = head_;
        available = std::min(size, count_);
    }
    for (size_t taken = 0; taken < available;) {
        const size_t piece = std::min(available - taken, capacity - head);
        std::memcpy(into + taken, buffer_.get() + head, piece);
        head = (head + piece) % capacity;
        taken += piece;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        head_ = (head_ + available) % capacity;
        count_ -= available;
        // A full reader is woken once there is room for many reads, not for each piece taken.
        if (waitingForRoom_ && capacity - count_ >= capacity / 4) {
            waitingForRoom_ = false;
            wake = true;
        }
        // Under the lock: bytes the thread adds after this are signalled after it.
        if (count_ == 0 && !ended_)
            ready_.clear();
    }
    if (wake)
        wake_.signal();
    return available;
}

bool TerminalReader::atEnd() const
{
    std::lock_guard lock(mutex_);
    return ended_ && count_ == 0;
}

void TerminalReader::run()
{
    for (;;) {
        char* into;
        size_t room;
        bool draining;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            draining = draining_;
            if (draining && drained_ >= capacity)
                break;
            // An empty buffer starts again at the front.
            if (count_ == 0)
                head_ = 0;
            const size_t tail = (head_ + count_) % capacity;
            room = count_ == capacity ? 0 : tail >= head_ ? capacity - tail : head_ - tail;
            into = buffer_.get() + tail;
            waitingForRoom_ = room == 0;
        }
        if (room == 0) {
            wait(-1);
            continue;
        }
        const ssize_t got = ::read(master_, into, room);
        if (got > 0) {
            bool wasEmpty;
            {
                std::lock_guard lock(mutex_);
                wasEmpty = count_ == 0;
                count_ += size_t(got);
                // Only reads begun after the drain count towards its bound: one begun before
                // holds what the child itself wrote.
                if (draining)
                    drained_ += size_t(got);
            }
            // Outside the lock, which the main thread may be waiting for; should it take these
            // bytes before the signal, it finds nothing and clears the signal.
            if (wasEmpty)
                ready_.signal();
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN && !draining) {
            wait(master_);
            continue;
        }
        // The other side is closed by all who held it (EIO), or the child's last words are in.
        break;
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    ready_.signal();
}

void TerminalReader::wait(int fd)
{
    pollfd fds[] = {{wake_.fd(), POLLIN, 0}, {fd, POLLIN, 0}};
    while (::poll(fds, fd >= 0 ? 2 : 1, -1) < 0 && errno == EINTR) {
    }
    if (fds[0].revents & POLLIN)
        wake_.clear();
}
