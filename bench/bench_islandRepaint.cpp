// What a display frame of the island costs through the window's own repaint, as on a screen:
// the island's window on a 1920-point screen at device pixel ratio 2 on the offscreen platform,
// the frame's values moved, then Qt's repaint manager painting only the dirty region into the
// backing store. Unlike bench_islandFrame (which renders the whole tree), it sees partial repaint.
// The CPU column counts the whole process, Qt's painting threads included; "pixels" is the
// area repainted per frame in points.
#include "Island/NotchController.h"
#include "Island/NotchGeometry.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Motion/Motion.h"
#include "Services/Media.h"
#include "Repaints.h"
#include "fakes/FakePowerSources.h"
#include "fakes/TempConfig.h"
#include "fakes/Tracks.h"
#include "fakes/VirtualFrames.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

struct Panel : TempConfig {
    explicit Panel(MenuStyle style)
    {
        QStandardPaths::setTestModeEnabled(true);
        PowerSources::install(&power);
        config.setMenuStyle(style);
        const QRect window = NotchGeometry::panelFrame(QRectF(0, 0, 1920, 1080)).toAlignedRect();
        state.setCenterX(window.width() / 2.0);
        state.setScreenWidth(1920);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        root.resize(window.size());
        root.show();
        settle();
        root.installEventFilter(&repaints);
    }
    ~Panel() { PowerSources::install(nullptr); }
    // One display frame: the values move, then the window repaints what changed.
    void frame()
    {
        frames.advance(1.0 / 60);
        QCoreApplication::sendPostedEvents();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    FakePowerSources power;
    VirtualFrames frames;
    NotchState state{config, store};
    NotchRoot root{state, config};
    Repaints repaints;
};

void report(benchmark::State& state, const Panel& panel)
{
    state.counters["pixels"] = benchmark::Counter(double(panel.repaints.area), benchmark::Counter::kAvgIterations);
}

// Second argument: the most threads Qt's painting may spread a fill over (0: Qt's own choice).
void openingSpring(benchmark::State& state)
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    if (state.range(1) > 0)
        pool.setMaxThreadCount(int(state.range(1)));
    Media::shared().setShowcase(std::nullopt, {}, {});
    Panel panel{MenuStyle(state.range(0))};
    const auto open = [&] {
        withoutAnimation([&] { panel.state.setOpen(false); });
        panel.frames.advance(1);
        Panel::settle();
        withAnimation(NotchController::openCurve(MotionSpeed::normal), [&] { panel.state.setOpen(true); });
    };
    open();
    panel.repaints.area = 0;
    double into = 0;
    for (auto _ : state) {
        panel.frame();
        into += 1.0 / 60;
        if (into > 0.5) {
            state.PauseTiming();
            const qint64 area = panel.repaints.area;
            open();
            panel.repaints.area = area;
            into = 0;
            state.ResumeTiming();
        }
    }
    report(state, panel);
    state.SetLabel(rawValue(MenuStyle(state.range(0))).toStdString());
    pool.setMaxThreadCount(threads);
}

// The closed island with a track playing: only the bars move.
void playingClosed(benchmark::State& state)
{
    Media::shared().setShowcase(playingTrack("A Song Whose Title Runs Longer Than The Island", "An Artist"), {},
                                {QColor(0xe0, 0x60, 0x90)});
    Panel panel{MenuStyle::compact};
    for (int i = 0; i < 120; ++i)
        panel.frame();
    panel.repaints.area = 0;
    for (auto _ : state)
        panel.frame();
    report(state, panel);
    Media::shared().setShowcase(std::nullopt, {}, {});
}

} // namespace

BENCHMARK(openingSpring)->Args({int(MenuStyle::compact), 0})->Args({int(MenuStyle::notch), 0})->Args({int(MenuStyle::compact), 1})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(playingClosed)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
