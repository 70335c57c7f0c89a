// A frame of the open island at device pixel ratio 2: at rest, and while the opening spring
// runs (the frame's own work, the layout and outline of the moving island, then painting).
// The processor time is the whole program's: Qt's raster engine hands large fills to its pool
// thread, and that work is the frame's too.
#include "App/SectionMaker.h"
#include "Island/NotchController.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "Motion/Motion.h"
#include "fakes/FakePowerSources.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"

#include <QPainter>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

// Keeps the benchmark's settings and battery away from the user's, and opens the sections the
// program opens, so that a transition draws a picture of a real view.
struct Sandbox {
    Sandbox()
    {
        QStandardPaths::setTestModeEnabled(true);
        PowerSources::install(&power);
        SectionViews::install(SectionMaker::make);
    }
    ~Sandbox()
    {
        SectionViews::install({});
        PowerSources::install(nullptr);
    }
    FakePowerSources power;
};

struct Island : Sandbox, TempConfig {
    explicit Island(MenuStyle style)
    {
        config.setMenuStyle(style);
        state.setCenterX(960);
        state.setScreenWidth(1920);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        root.resize(1920, 480);
        root.show();
    }
    // What the screen repaints: the island with its shadow and the menu under it.
    void paint(QImage& screen)
    {
        const QSizeF outer = state.outerSize();
        const QRect area(int(960 - outer.width() / 2 - 30), 0, int(outer.width() + 60), int(outer.height() + 80));
        root.render(&screen, QPoint(), QRegion(area), QWidget::DrawChildren);
    }
    VirtualFrames frames;
    NotchState state{config, store};
    NotchRoot root{state, config};
};

QImage screen()
{
    QImage image(3840, 960, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

void open(Island& island)
{
    withoutAnimation([&] { island.state.setOpen(false); });
    island.frames.advance(1);
    withAnimation(NotchController::openCurve(MotionSpeed::normal), [&] { island.state.setOpen(true); });
}

void openAtRest(benchmark::State& state)
{
    Island island(MenuStyle(state.range(0)));
    withoutAnimation([&] { island.state.setOpen(true); });
    island.frames.advance(2);
    QImage image = screen();
    for (auto _ : state) {
        island.paint(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(rawValue(MenuStyle(state.range(0))).toStdString());
}

void openingSpring(benchmark::State& state)
{
    Island island(MenuStyle(state.range(0)));
    QImage image = screen();
    // A display frame: the ticker moves every value, then the island is painted.
    const auto frame = [&] {
        island.frames.advance(1.0 / 60);
        island.paint(image);
        benchmark::DoNotOptimize(image.constBits());
    };
    // The first opening makes the shadow's blurs that every later one draws from, as the running
    // program keeps them.
    open(island);
    for (int i = 0; i < 40; ++i)
        frame();
    open(island);
    double into = 0;
    for (auto _ : state) {
        frame();
        into += 1.0 / 60;
        if (into > 0.5) {
            state.PauseTiming();
            open(island);
            into = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(rawValue(MenuStyle(state.range(0))).toStdString());
}

// Every menu style: each draws a different menu under the island, or none.
void everyStyle(benchmark::internal::Benchmark* bench)
{
    for (MenuStyle style : {MenuStyle::compact, MenuStyle::icons, MenuStyle::dots, MenuStyle::notch})
        bench->Arg(int(style));
    bench->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(openAtRest)->Apply(everyStyle);
BENCHMARK(openingSpring)->Apply(everyStyle);
