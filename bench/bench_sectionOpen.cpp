// What one opening of the island on a section costs, as the window draws it: the island's
// 1240 × 880 panel on the offscreen platform, the program's own sections, the hot key's
// change of pane and opening spring, then a second of display frames in which Qt repaints only
// what changed, then the closing spring and its frames. Each iteration is one opening and
// closing of the benchmark's section; the counter "first" is the processor time of the very
// first opening of that section in the process (all sections run in one process, in the order
// of their keys, as bench/section-open opens them), "turn" the longest single step (the key's
// own turn or a frame) of any opening, and "pixels" the area repainted per opening and closing,
// in points. Device pixel ratio 2 unless QT_SCALE_FACTOR says otherwise (the virtual screens of
// bench/section-open have ratio 1).
#include "App/SectionMaker.h"
#include "Island/NotchController.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "Motion/Motion.h"
#include "Sections/Terminal/TerminalShellView.h"
#include "Services/Shell.h"
#include "Repaints.h"
#include "fakes/FakePowerSources.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Island : TempConfig {
    Island()
    {
        QStandardPaths::setTestModeEnabled(true);
        PowerSources::install(&power);
        SectionViews::install(SectionMaker::make);
        Shell::installViewMaker([] { return std::make_unique<TerminalShellView>(); });
        config.setMenuStyle(MenuStyle::notch);
        state.setCenterX(620);
        state.setScreenWidth(1920);
        state.setHasNotch(false);
        root.resize(1240, 880);
        root.show();
        // The window is exposed once the platform's events are handled.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        root.installEventFilter(&repaints);
    }
    ~Island()
    {
        SectionViews::install({});
        PowerSources::install(nullptr);
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // One step: the work itself and what it leaves for Qt (repaints, deletions); its time is
    // a turn of the main loop.
    template <typename Work>
    void step(Work work)
    {
        const double start = cpuMs();
        work();
        settle();
        turn = std::max(turn, cpuMs() - start);
    }
    void frames(double seconds)
    {
        for (double into = 0; into < seconds; into += 1.0 / 60)
            step([&] { clock.advance(1.0 / 60); });
    }
    // The hot key's opening on `pane`, a second of frames, the closing, and its frames.
    void openAndClose(Pane pane)
    {
        step([&] {
            withoutAnimation([&] { state.setPane(pane); });
            withAnimation(NotchController::openCurve(MotionSpeed::normal), [&] { state.setOpen(true); });
        });
        frames(1);
        step([&] { withAnimation(NotchController::closeCurve(MotionSpeed::normal), [&] { state.setOpen(false); }); });
        frames(1);
    }
    FakePowerSources power;
    VirtualFrames clock;
    NotchState state{config, store};
    NotchRoot root{state, config};
    Repaints repaints;
    double turn = 0;
};

Island& island()
{
    static Island* shared = new Island;
    return *shared;
}

void opening(benchmark::State& state)
{
    const Pane pane = Pane(state.range(0));
    Island& shared = island();
    shared.turn = 0;
    const double start = cpuMs();
    shared.openAndClose(pane);
    state.counters["first"] = cpuMs() - start;
    shared.repaints.area = 0;
    for (auto _ : state)
        shared.openAndClose(pane);
    state.counters["turn"] = shared.turn;
    state.counters["pixels"] = benchmark::Counter(double(shared.repaints.area), benchmark::Counter::kAvgIterations);
    state.SetLabel(rawValue(pane).toStdString());
}

} // namespace

BENCHMARK(opening)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(8);
