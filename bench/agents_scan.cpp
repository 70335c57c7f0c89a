// One agent-detector pass on a machine with 300 more processes, 20 of them agents (renamed
// copies of sleep). Reported per pass (the time of the iteration; target 2 ms or less): the
// processor time of the thread that runs it, publishing included, and that of any child process
// it waits for (counter childMs); the counter processes is how many processes the machine ran.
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
    Crowd crowd(300);
    Agents agents;
    // The first pass reads every agent's folder; the ones after find them remembered.
    QList<Agents::Session> found = agents.detect();
    double childTotal = 0;
    for (auto _ : state) {
        const double own = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double child = childSeconds();
        found = agents.detect();
        agents.publish(found);
        const double children = childSeconds() - child;
        state.SetIterationTime(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - own + children);
        childTotal += children;
    }
    state.counters["agents"] = double(found.size());
    state.counters["childMs"] = 1000 * childTotal / double(state.iterations());
    state.counters["processes"] = double(ProcessTable::named([](std::string_view) { return true; }).size());
}
BENCHMARK(agentsScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Reading the names of the machine's processes, the part of a pass that grows with their number.
void namesOnly(benchmark::State& state)
{
    Crowd crowd(300);
    for (auto _ : state) {
        const double own = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        benchmark::DoNotOptimize(ProcessTable::named(&Agents::mayMatch));
        state.SetIterationTime(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - own);
    }
}
BENCHMARK(namesOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
