// Thumbnails: one of a 24-megapixel photo (a scaled decode, target at most 60 ms), and the main
// thread while 200 mixed files are thumbnailed for their views (target: no stall over 16 ms;
// the counter `worst_stall_ms` is the longest gap between two turns of the event loop, and
// `worst_stall_cpu_ms` the main thread's own processor time within such a gap, which leaves out
// the time a loaded machine gave to other processes).
#include "Kit/FileThumb.h"
#include "Kit/Thumbnails.h"
#include "Platform/HeifImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

// Radii are a twentieth of each side, 300 by 200 pixels at 6000 by 4000. The modulo wraps every
// centre back into the picture: at i = 7, 6979 % 6000 puts x at 979.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, width, height);
    ground.setColorAt(0, QColor(30, 80, 160));
    ground.setColorAt(1, QColor(230, 200, 120));
    painter.fillRect(image.rect(), ground);
    painter.setBrush(QColor(200, 40, 40));
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPointF((i * 997) % width, (i * 463) % height), width / 20.0, height / 20.0);
    return image;
}

// The folder must stay declared before `big`, whose initializer builds its path from it. The files
// last as long as this object, since QTemporaryDir removes its directory when destroyed.
struct Files {
    QTemporaryDir folder;
    QString big = folder.filePath("Big.jpg");
    std::vector<QString> mixed;

    Files()
    {
        QStandardPaths::setTestModeEnabled(true);
        photo(6000, 4000).save(big, "jpeg", 90);
        photo(1600, 1200).save(folder.filePath("base.jpg"), "jpeg", 90);
        photo(800, 600).save(folder.filePath("base.png"));
        HeifImage::write(photo(1200, 900), folder.filePath("base.heic"), 70);
        {
            // The block ends the painter and then the writer, which completes the PDF on disk
            // before the copies below are taken.
            QPdfWriter writer(folder.filePath("base.pdf"));
            QPainter painter(&writer);
            painter.drawText(200, 200, QStringLiteral("page"));
        }
        // execute() blocks until ffmpeg exits, so the clip of 75 frames (3 s at 25 a second) is
        // written before it is copied.
        QProcess::execute(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
            "testsrc2=size=640x360:rate=25:duration=3", "-c:v", "libx264", "-preset", "ultrafast",
            folder.filePath("base.mp4")});
        QFile text(folder.filePath("base.txt"));
        if (text.open(QIODevice::WriteOnly))
            text.write("text\n");
        text.close();
        const QStringList kinds{"jpg", "png", "heic", "pdf", "mp4", "txt", "jpg", "png"};
        // The eight kinds repeat 25 times, giving 50 jpg, 50 png and 25 each of heic, pdf, mp4 and
        // txt, each copy under its own path.
        for (int i = 0; i < 200; ++i) {
            const QString extension = kinds[i % kinds.size()];
            const QString name = folder.filePath(QStringLiteral("file%1.%2").arg(i).arg(extension));
            QFile::copy(folder.filePath("base." + extension), name);
            mixed.push_back(name);
        }
    }
};

// Counts only the calling thread, so both readings of a difference must be taken on the same
// thread.
qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

Files& files()
{
    static Files instance;
    return instance;
}

void thumbnailOf24MegapixelJpeg(benchmark::State& state)
{
    // Fetched before the loop so that building the files on first use stays out of the timed
    // iterations.
    const QString path = files().big;
    for (auto _ : state) {
        const QImage image = Thumbnails::make(path);
        if (image.isNull())
            state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(thumbnailOf24MegapixelJpeg)->Unit(benchmark::kMillisecond);

void mainThreadWhileThumbnailing200Files(benchmark::State& state)
{
    double worst = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<FileThumb>> views;
        int answered = 0;
        QObject context;
        QElapsedTimer turn;
        turn.start();
        qint64 longest = 0;
        qint64 longestCpu = 0;
        // Baseline for the first gap, which therefore also covers starting the timer and the work
        // before the first tick.
        qint64 cpuAtTurn = threadCpuNanoseconds();
        // Ticks as often as the loop turns: the gap between two ticks is how long it was held.
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, turn.nsecsElapsed());
            // One reading both ends this gap and begins the next, so no processor time falls
            // between them.
            const qint64 cpu = threadCpuNanoseconds();
            longestCpu = std::max(longestCpu, cpu - cpuAtTurn);
            cpuAtTurn = cpu;
            turn.restart();
        });
        tick.start();
        for (const QString& path : files().mixed) {
            const QUrl url = QUrl::fromLocalFile(path);
            views.push_back(std::make_unique<FileThumb>(url, 38));
            Thumbnails::shared().request(url, &context, [&](const QImage&) { ++answered; });
            // Turning the loop after each file lets the timer fire, so a gap spans about one
            // file's work rather than all 200.
            QCoreApplication::processEvents();
        }
        // Ends only once every request has called back, with a picture or without; until then the
        // callbacks still write to the local `answered`.
        while (answered < int(files().mixed.size()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Gives the timer another chance to record the last gap before the maxima are read.
        QCoreApplication::processEvents();
        // Nanoseconds to milliseconds: 16,000,000 becomes 16.
        worst = std::max(worst, longest / 1e6);
        worstCpu = std::max(worstCpu, longestCpu / 1e6);
    }
    state.counters["worst_stall_ms"] = worst;
    state.counters["worst_stall_cpu_ms"] = worstCpu;
}
BENCHMARK(mainThreadWhileThumbnailing200Files)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
