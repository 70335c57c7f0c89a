#pragma once

#include "fakes/AddressSanitized.h"

#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The data this process has mapped, in bytes, as its data limit counts it.
inline rlim_t dataMapped()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmData:"))
            return rlim_t(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

// Runs `work` in a child process that is ended after `seconds` and cannot take more than 1 GB:
// a read that would wait for ever, or take in an endless device, fails the test instead of
// hanging it or filling the machine. True when `work` returned true within the time. With
// `seconds` 0 the child has no time limit: for work that cannot wait on anything, whose time
// only the machine's load sets.
inline bool boundedRun(const std::function<bool()>& work, unsigned seconds = 5)
{
    // AddressSanitizer's shadow memory is mapped data of terabytes before the child starts:
    // there the gigabyte is counted from what is mapped already.
    const rlim_t memory = (1UL << 30) + (addressSanitized ? dataMapped() : 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        const rlimit limit{memory, memory};
        ::setrlimit(RLIMIT_DATA, &limit);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
