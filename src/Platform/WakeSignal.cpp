/*
 * Wraps a non-blocking eventfd whose counter adds up signals until one read takes it back to zero.
 */
#include "Platform/WakeSignal.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

WakeSignal::WakeSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeSignal::signal() const
{
    const uint64_t one = 1;
    // Only an interrupted call is repeated; a full counter is readable already.
    while (fd_ >= 0 && ::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void WakeSignal::clear() const
{
    uint64_t count;
    while (fd_ >= 0 && ::read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}
