// One cold count of the agent logs under a home folder, as the first scan of a new process:
// prints the processor seconds of the scan (all threads), its wall seconds and the tokens found.
// Started by usage_scan for each measurement.
#include "Services/Usage.h"
#include "Services/UsageLedger.h"

#include <QFile>

#include <cstdio>
#include <ctime>

namespace {

double seconds(clockid_t clock)
{
    timespec at{};
    clock_gettime(clock, &at);
    return double(at.tv_sec) + double(at.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QByteArray home(argv[1]);
    const QDateTime since = Usage::midnight(QDateTime::currentDateTime());
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall = seconds(CLOCK_MONOTONIC);
    UsageLedger claude(UsageLedger::Format::claude);
    UsageLedger codex(UsageLedger::Format::codex);
    const qint64 tokens = claude.count(home + "/.claude/projects", since).tokens + codex.count(home + "/.codex/sessions", since).tokens;
    std::printf("%.6f %.6f %lld\n", seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu, seconds(CLOCK_MONOTONIC) - wall, (long long)tokens);
    return 0;
}
