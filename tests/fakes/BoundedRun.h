#pragma once

#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `work` in a child process that is ended after `seconds` and cannot take more than 1 GB:
// a read that would wait for ever, or take in an endless device, fails the test instead of
// hanging it or filling the machine. True when `work` returned true within the time.
inline bool boundedRun(const std::function<bool()>& work, unsigned seconds = 5)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        const rlimit memory{1UL << 30, 1UL << 30};
        ::setrlimit(RLIMIT_DATA, &memory);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
