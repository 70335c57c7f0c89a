// A clipboard change against a full history of 40 items: the poll that finds it, the reading
// on the service's worker and the new history built on the main thread, alone and with the
// Clipboard section open on it (with animations off, and on: the new card's or row's picture,
// the leaving one's and every view's slide started; the frames that play them are not
// counted); and a poll that finds nothing new.
#include "Island/NotchState.h"
#include "Motion/Motion.h"
#include "Sections/Clipboard/ClipboardView.h"
#include "Services/Clipboard.h"
#include "fakes/FakePasteboard.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

struct History : TempConfig {
    History()
    {
        Motion::setAnimationsOff(true);
        clipboard.start();
        for (int i = 0; i < Clipboard::maxItems; ++i)
            change();
    }
    void change()
    {
        // Long enough to be a real paste: a paragraph of a few hundred characters.
        board.putText(QStringLiteral("Item %1: ").arg(++copies) + QStringLiteral("words and more words ").repeated(20));
        time.advance(Clipboard::pollSeconds);
        while (clipboard.reading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    VirtualTime time;
    FakePasteboard board;
    Clipboard clipboard{config};
    NotchState state{config, store};
    int copies = 0;
};

void changeInFullHistory(benchmark::State& state)
{
    History history;
    for (auto _ : state)
        history.change();
    state.counters["items"] = double(history.clipboard.items().size());
}
BENCHMARK(changeInFullHistory)->Unit(benchmark::kMicrosecond);

void changeWithSectionOpen(benchmark::State& state)
{
    VirtualFrames frames;
    History history;
    history.config.setClipCompact(state.range(0) != 0);
    ClipboardView view(history.state, history.clipboard, history.config);
    view.resize(int(history.state.paneWidth()), 252);
    const bool animated = state.range(1) != 0;
    Motion::setAnimationsOff(!animated);
    for (auto _ : state) {
        history.change();
        if (animated) {
            state.PauseTiming();
            frames.advance(1);
            state.ResumeTiming();
        }
    }
    Motion::setAnimationsOff(true);
}
BENCHMARK(changeWithSectionOpen)
    ->ArgNames({"list", "animated"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

void pollWithoutChange(benchmark::State& state)
{
    History history;
    for (auto _ : state)
        history.time.advance(Clipboard::pollSeconds);
}
BENCHMARK(pollWithoutChange)->Unit(benchmark::kNanosecond);

} // namespace
