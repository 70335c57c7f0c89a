// Output flood through the terminal view: `cat` of a 50 MB file of text and colour sequences,
// drawn offscreen. Reports the throughput and the longest stretch the event loop was kept
// from running, which must stay under 30 ms; beside it, the same `cat` on a bare
// pseudo-terminal whose output is read and thrown away, the ceiling any terminal can reach.
//
// QUILLMERE_BENCH_SAMPLE=path keeps the generated file there, to run it through another
// terminal for comparison (bench/terminal-compare does, with xterm).
#include "Sections/Terminal/TerminalView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 sampleBytes = 50LL * 1024 * 1024;
constexpr qint64 stallLimitMs = 30;

// Lines of words in plain text, 16, 256 and true colours, bold and underline, Cyrillic and
// CJK text, some longer than a screen line.
QByteArray sampleLine(quint32 n)
{
    static const char* const words[] = {"island", "terminal", "ёжик", "папка", "中文", "漢字", "quill",
        "mere", "scroll", "back", "colour", "→", "✓", "cursor", "wide", "glyph"};
    QByteArray line;
    const int count = 6 + int(n % 23);
    for (int i = 0; i < count; ++i) {
        const quint32 k = n * 2654435761u + quint32(i) * 40503u;
        switch (k % 7) {
        case 0: line += "\e[3" + QByteArray::number(k % 8) + "m"; break;
        case 1: line += "\e[38;5;" + QByteArray::number(k % 256) + "m"; break;
        case 2:
            line += "\e[38;2;" + QByteArray::number(k % 256) + ";" + QByteArray::number(k / 7 % 256) + ";"
                + QByteArray::number(k / 13 % 256) + "m";
            break;
        case 3: line += "\e[1;4m"; break;
        case 4: line += "\e[0m"; break;
        default: break;
        }
        line += words[k % 16];
        line += ' ';
    }
    line += "\e[0m\r\n";
    return line;
}

QString writeSample(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    quint32 n = 0;
    qint64 written = 0;
    while (written < sampleBytes) {
        chunk.clear();
        while (chunk.size() < 1 << 20)
            chunk += sampleLine(n++);
        chunk.truncate(int(qMin<qint64>(chunk.size(), sampleBytes - written)));
        written += file.write(chunk);
    }
    return path;
}

// One sample for every benchmark of the run.
const QString& sampleFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString kept = qEnvironmentVariable("QUILLMERE_BENCH_SAMPLE");
        return writeSample(kept.isEmpty() ? folder.filePath(QStringLiteral("sample.txt")) : kept);
    }();
    return path;
}

void catThroughABarePty(benchmark::State& state)
{
    const QByteArray sample = QFile::encodeName(sampleFile());
    struct winsize size = {};
    size.ws_col = 94;
    size.ws_row = 17;
    for (auto _ : state) {
        int master = -1;
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            ::execl("/bin/cat", "cat", sample.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        static char buffer[64 * 1024];
        // The other side's end shows as an error (EIO) once cat has gone.
        while (::read(master, buffer, sizeof buffer) > 0) {
        }
        ::close(master);
        ::waitpid(pid, nullptr, 0);
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes);
}

// Nanoseconds this thread has run on a processor, and waited for one while it could have run.
std::pair<qint64, qint64> scheduling()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readAll().split(' ');
    return {fields.value(0).toLongLong(), fields.value(1).toLongLong()};
}

void catThroughTheView(benchmark::State& state)
{
    const QString sample = sampleFile();

    TerminalView view;
    view.resize(660, 230);
    view.show();

    qint64 worstStall = 0;
    const auto [ranBefore, waitedBefore] = scheduling();
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worstStall = qMax(worstStall, sinceTick.restart());
        });
        QObject::connect(&view, &TerminalView::processTerminated, &loop, &QEventLoop::quit);
        sinceTick.start();
        ticker.start();
        view.startProcess(QStringLiteral("/bin/cat"), {sample});
        loop.exec();
        ticker.stop();
        view.resetTerminal();
    }
    const auto [ranAfter, waitedAfter] = scheduling();
    state.SetBytesProcessed(state.iterations() * sampleBytes);
    state.counters["worst_stall_ms"] = double(worstStall);
    // How busy the event loop's thread was, and how long the machine kept it from running.
    state.counters["busy_ms"] = benchmark::Counter(double(ranAfter - ranBefore) / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["kept_waiting_ms"] = benchmark::Counter(double(waitedAfter - waitedBefore) / 1e6, benchmark::Counter::kAvgIterations);
    // The figure stays visible either way: a stall shows in the label, not in place of it.
    if (worstStall > stallLimitMs)
        state.SetLabel("the event loop stalled for more than 30 ms");
}

// The same bytes written straight into the terminal engine in the pieces the view hands it:
// what parsing and keeping the screen and scroll-back cost, without a child or a repaint.
void feedTheEngine(benchmark::State& state)
{
    QFile file(sampleFile());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample");
    const QByteArray sample = file.readAll();
    const std::unique_ptr<TerminalEngine> engine = TerminalEngine::create(17, 94);
    constexpr qsizetype piece = 16 * 1024;
    for (auto _ : state) {
        for (qsizetype at = 0; at < sample.size(); at += piece)
            engine->feed(sample.constData() + at, size_t(qMin(piece, sample.size() - at)));
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes);
}

// One repaint of the view showing the end of the sample, as the flood above repaints it every
// display frame, at a device pixel ratio of 1 and 2.
void paintTheView(benchmark::State& state)
{
    QFile file(sampleFile());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample");
    TerminalView view;
    view.resize(660, 230);
    view.feed(file.read(1 << 20));
    const qreal ratio = qreal(state.range(0));
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state)
        view.render(&image);
}

BENCHMARK(catThroughABarePty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(catThroughTheView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(feedTheEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(paintTheView)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(2);

} // namespace
