// The settings stage: one display frame with a live section miniature, or the Home row in
// miniature (appearance), at device pixel ratio 2, drawn whole as each picture of the wallpaper's
// drift is, and the wake-ups left once the settings window has been shown and closed again.
#include "Motion/Motion.h"
#include "Settings/Stage/SettingsStage.h"
#include "Settings/Window/SettingsRoot.h"
#include "Settings/Window/SettingsWindow.h"
#include "fakes/VirtualFrames.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

void stageFrame(benchmark::State& state)
{
    QStandardPaths::setTestModeEnabled(true);
    VirtualFrames frames;
    const auto page = SettingsPage(state.range(0));
    SettingsStage stage(page);
    stage.resize(720, SettingsStage::height);
    stage.show();
    frames.advance(1);
    QImage image(1440, 2 * SettingsStage::height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        frames.advance(1.0 / 60);
        static_cast<QWidget&>(stage).render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(SettingsPages::id(page).toStdString());
}

// Counts the timer events the program receives.
class Wakeups final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

void spin(double seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void closedWindowWakeups(benchmark::State& state)
{
    QStandardPaths::setTestModeEnabled(true);
    auto& settings = SettingsWindow::shared();
    Wakeups wakeups;
    qApp->installEventFilter(&wakeups);
    for (auto _ : state) {
        settings.show();
        settings.root()->nav().open(SettingsPage::music);
        spin(1.5);
        const int shown = wakeups.count;
        settings.window()->close();
        spin(0.5);
        wakeups.count = 0;
        spin(2);
        state.counters["shown_wakeups"] = shown;
        state.counters["closed_wakeups_2s"] = wakeups.count;
    }
    qApp->removeEventFilter(&wakeups);
}

} // namespace

BENCHMARK(stageFrame)
    ->Arg(int(SettingsPage::music))
    ->Arg(int(SettingsPage::home))
    ->Arg(int(SettingsPage::general))
    ->Arg(int(SettingsPage::appearance))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(closedWindowWakeups)->Iterations(1)->Unit(benchmark::kMillisecond);
