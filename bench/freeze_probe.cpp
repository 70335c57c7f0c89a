// Measures from outside how long the running program's main thread takes to answer: every few
// milliseconds it connects to the program's single-instance socket and sends a request the
// program refuses, which it does on its main thread by closing the connection. The time from
// connecting to that close is how long the event loop took to come round, so the longest of
// them is the longest turn of the main loop (to within the pause between probes). It changes
// nothing in the program: a refused request does nothing else.
//
// Usage: freeze_probe SOCKET
// Prints "first SECONDS" when the first answer comes (the seconds since the probe started), and
// probes until SIGTERM or SIGINT; then it prints "longest MS answered COUNT". A probe still
// waiting at the end counts with the time it has waited. A socket that is not there yet (the
// program still starting) is tried again; that is no turn.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto between = std::chrono::milliseconds(5);
// Seven bytes, as the program's request is, and not that request.
constexpr char refused[] = "probe!\n";

std::atomic<bool> stopping{false};

double ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

int connectTo(const char* path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Waits for the program to close the connection; false when told to stop first.
bool awaitClose(int fd)
{
    char buffer[64];
    while (!stopping) {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, 5) > 0 && ::read(fd, buffer, sizeof buffer) <= 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: freeze_probe SOCKET\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { stopping = true; });
    std::signal(SIGINT, [](int) { stopping = true; });
    const Clock::time_point start = Clock::now();
    double longest = 0;
    long answered = 0;
    while (!stopping) {
        const Clock::time_point sent = Clock::now();
        const int fd = connectTo(argv[1]);
        if (fd < 0) {
            ::usleep(std::chrono::microseconds(between).count());
            continue;
        }
        const bool closed = ::write(fd, refused, sizeof refused - 1) == sizeof refused - 1 && awaitClose(fd);
        ::close(fd);
        longest = std::max(longest, ms(Clock::now() - sent));
        if (closed && answered++ == 0) {
            std::printf("first %.1f\n", ms(Clock::now() - start) / 1000);
            std::fflush(stdout);
        }
        ::usleep(std::chrono::microseconds(between).count());
    }
    std::printf("longest %.0f answered %ld\n", longest, answered);
    return 0;
}
