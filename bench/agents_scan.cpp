// One agent-detector pass on a machine with 500 more processes, 20 of them agents (renamed
// copies of sleep). Reported per pass: the processor time of the thread that runs it, publishing
// included (the time of the iteration; target 2 ms or less) and, beside it, that of the ps child (counter psMs).
#include "Platform/ProcessTable.h"
#include "Services/Agents.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

double cpuSeconds(clockid_t clock)
{
    timespec at{};
    clock_gettime(clock, &at);
    return double(at.tv_sec) + double(at.tv_nsec) / 1e9;
}

double childSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Crowd {
    QTemporaryDir scratch;
    std::vector<pid_t> pids;

    explicit Crowd(int count)
    {
        QFile::copy("/bin/sleep", scratch.path() + "/claude");
        QFile::copy("/bin/sleep", scratch.path() + "/codex");
        for (int i = 0; i < count; ++i) {
            const QByteArray program = i < 10 ? QFile::encodeName(scratch.path() + "/claude")
                : i < 20                     ? QFile::encodeName(scratch.path() + "/codex")
                                             : QByteArray("/bin/sleep");
            char seconds[] = "600";
            char* argv[] = {const_cast<char*>(program.constData()), seconds, nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) == 0)
                pids.push_back(pid);
        }
    }
    ~Crowd()
    {
        for (const pid_t pid : pids)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids)
            waitpid(pid, nullptr, 0);
    }
};

void agentsScan(benchmark::State& state)
{
    Crowd crowd(500);
    Agents agents;
    // The first pass reads every agent's folder; the ones after find them remembered.
    QList<Agents::Session> found = agents.detect();
    double childTotal = 0;
    for (auto _ : state) {
        const double own = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double child = childSeconds();
        found = agents.detect();
        agents.publish(found);
        state.SetIterationTime(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - own);
        childTotal += childSeconds() - child;
    }
    state.counters["agents"] = double(found.size());
    state.counters["psMs"] = 1000 * childTotal / double(state.iterations());
}
BENCHMARK(agentsScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

namespace {

// The two halves of the program's own part: starting and reading ps, and reading its listing
// (as the scanner does: only the lines the quick look keeps become text).
void listingOnly(benchmark::State& state)
{
    Crowd crowd(500);
    for (auto _ : state) {
        const double own = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        benchmark::DoNotOptimize(ProcessTable::listing("pid=,etime=,pcpu=,comm="));
        state.SetIterationTime(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - own);
    }
}
BENCHMARK(listingOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void parseOnly(benchmark::State& state)
{
    Crowd crowd(500);
    const QByteArray text = *ProcessTable::listing("pid=,etime=,pcpu=,comm=");
    for (auto _ : state) {
        for (const Agents::Row& row : Agents::parseListing(text, &Agents::mayMatch))
            benchmark::DoNotOptimize(Agents::match(row.command));
    }
}
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);

} // namespace
