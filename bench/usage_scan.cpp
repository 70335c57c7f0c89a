// The token counter's reading of agent logs (see AgentLogs.h for the generated home):
//   first     about 200 MB of today's logs counted by a new process: bytes per processor second
//             (target: 400 MB/s and more)
//   unchanged a scan of 500 of today's files with nothing changed (target: 1 ms or less)
//   append    a scan after 1 MB was appended to one of them (target: 5 ms or less)
#include "AgentLogs.h"

#include "Platform/LogFiles.h"
#include "Services/Usage.h"
#include "Services/UsageLedger.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

qint64 todayBytes(const QString& root, const QDateTime& since)
{
    qint64 bytes = 0;
    for (const QByteArray& folder : {QByteArray("/.claude/projects"), QByteArray("/.codex/sessions")})
        for (const LogFiles::Entry& entry : LogFiles::list(QFile::encodeName(root) + folder, "jsonl"))
            if (entry.modified >= since.toMSecsSinceEpoch() * 1000000)
                bytes += entry.size;
    return bytes;
}

// Each measurement starts a new process that counts the home once: the scan a user waits for
// after starting the program, with nothing of an earlier scan left in the process (the files
// themselves are in the page cache, as logs just written are).
void firstScan(benchmark::State& state)
{
    QTemporaryDir home;
    AgentLogs::Generator generator;
    generator.day(home.path(), 60);
    const QDateTime since = Usage::midnight(QDateTime::currentDateTime());
    const QString program = QCoreApplication::applicationDirPath() + "/usage_first_scan";
    qint64 tokens = 0;
    double wall = 0;
    for (auto _ : state) {
        QProcess scan;
        scan.start(program, {home.path()});
        if (!scan.waitForFinished(120000) || scan.exitCode() != 0) {
            state.SkipWithError("usage_first_scan failed");
            return;
        }
        const QList<QByteArray> figures = scan.readAllStandardOutput().trimmed().split(' ');
        state.SetIterationTime(figures.value(0).toDouble());
        wall += figures.value(1).toDouble();
        tokens = figures.value(2).toLongLong();
    }
    const qint64 bytes = todayBytes(home.path(), since);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["todayMB"] = double(bytes) / 1e6;
    state.counters["wallMs"] = 1000 * wall / double(state.iterations());
    state.counters["tokens"] = double(tokens);
}
BENCHMARK(firstScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

struct ManyFiles {
    QTemporaryDir home;
    QByteArray root;
    QDateTime since = Usage::midnight(QDateTime::currentDateTime());
    UsageLedger ledger{UsageLedger::Format::claude};

    ManyFiles()
    {
        AgentLogs::Generator generator;
        generator.home(home.path(), 500, 24 * 1024, 0);
        root = QFile::encodeName(home.path() + "/.claude/projects");
        ledger.count(root, since);
    }
};

void unchangedScan(benchmark::State& state)
{
    ManyFiles files;
    for (auto _ : state)
        benchmark::DoNotOptimize(files.ledger.count(files.root, files.since));
}
BENCHMARK(unchangedScan)->Unit(benchmark::kMicrosecond);

void appendScan(benchmark::State& state)
{
    ManyFiles files;
    AgentLogs::Generator generator(11);
    const QString path = files.home.path() + "/.claude/projects/-home-ann-project0/session0.jsonl";
    QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray more = generator.claudeSession(now, 1024 * 1024);
        QFile file(path);
        file.open(QIODevice::Append);
        file.write(more);
        file.close();
        now = now.addSecs(1);
        AgentLogs::touch(path, now);
        state.ResumeTiming();
        benchmark::DoNotOptimize(files.ledger.count(files.root, files.since));
    }
}
BENCHMARK(appendScan)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
