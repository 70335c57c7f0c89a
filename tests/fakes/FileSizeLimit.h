#pragma once

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

// A full disk as writes meet it: while it lives, no file this process writes grows past `bytes`,
// and a write past that fails. The signal such a write raises ends the process unless the
// program's own start-up handled it: call UnixSignals::failWritesPastSizeLimit() first, as main
// does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction action = {};
        ::sigaction(SIGXFSZ, nullptr, &action);
        if (action.sa_handler == SIG_DFL)
            qFatal("FileSizeLimit: SIGXFSZ would end the test; call UnixSignals::failWritesPastSizeLimit() first");
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
};
