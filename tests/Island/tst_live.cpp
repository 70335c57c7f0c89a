/*
 * Checks chooseLive, which picks one Live value from a snapshot of flags and a peek. Each data row
 * builds its snapshot with the two helpers and names the value that must come out, and the test
 * body runs once per row. Where several flags are on, the row shows which one wins, so reordering
 * the rules in chooseLive breaks the rows that pair them. No window, clock or shared state takes
 * part.
 */
#include "Island/Live.h"

#include <QtTest>

Q_DECLARE_METATYPE(LiveSnapshot)
Q_DECLARE_METATYPE(Live)

namespace {

// A snapshot with the named inputs switched on, starting from nothing happening.
LiveSnapshot with(std::initializer_list<bool LiveSnapshot::*> on, Peek peek = Peek::none)
{
    // The default snapshot is the ground the rows stand on: liveMusic, liveTimer and liveCalendar
    // have to start true, since rows such as "event" expect their value without switching a gate
    // on.
    LiveSnapshot snapshot;
    for (auto field : on)
        snapshot.*field = true;
    snapshot.peek = peek;
    return snapshot;
}

// Takes its own copy, so it can wrap with(): the flags go on first, then one gate goes off again.
LiveSnapshot without(LiveSnapshot snapshot, bool LiveSnapshot::*gate)
{
    snapshot.*gate = false;
    return snapshot;
}

} // namespace

// Each row makes one rule hold together with the rules below it, so it shows the order.
class TestLive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void priority_data()
    {
        using S = LiveSnapshot;
        QTest::addColumn<LiveSnapshot>("snapshot");
        QTest::addColumn<Live>("live");

        QTest::newRow("nothing") << S() << Live::none;
        QTest::newRow("alarm over notice") << with({&S::alarm, &S::notice}) << Live::alarm;
        QTest::newRow("notice over siri") << with({&S::notice, &S::siri, &S::volume}) << Live::notice;
        QTest::newRow("siri over volume") << with({&S::siri, &S::volume}) << Live::siri;
        QTest::newRow("volume over song") << with({&S::volume, &S::song, &S::track}) << Live::volume;
        QTest::newRow("song over charging") << with({&S::song, &S::track, &S::charging}) << Live::song;
        QTest::newRow("song needs a track") << with({&S::song, &S::charging}) << Live::charging;
        // Both ways for music to win are on here, as song and as an active track, yet the one gate
        // shuts out Live::song and Live::music alike and the timer comes through.
        QTest::newRow("song needs liveMusic")
            << without(with({&S::song, &S::track, &S::active, &S::timerRunning}), &S::liveMusic) << Live::timer;
        QTest::newRow("charging over music") << with({&S::charging, &S::track, &S::active}) << Live::charging;
        QTest::newRow("music over timer") << with({&S::track, &S::active, &S::timerRunning}) << Live::music;
        QTest::newRow("button peek shows music of a paused track")
            << with({&S::track}, Peek::button) << Live::music;
        QTest::newRow("title peek shows song") << with({&S::track, &S::active}, Peek::title) << Live::song;
        QTest::newRow("locked shows song") << with({&S::track, &S::active, &S::locked}) << Live::song;
        QTest::newRow("inactive track without peek falls through")
            << with({&S::track, &S::timerRunning}) << Live::timer;
        QTest::newRow("peek without track falls through") << with({&S::eventSoon}, Peek::title) << Live::event;
        QTest::newRow("timer over event") << with({&S::timerRunning, &S::eventSoon}) << Live::timer;
        QTest::newRow("timer needs liveTimer")
            << without(with({&S::timerRunning, &S::eventSoon}), &S::liveTimer) << Live::event;
        QTest::newRow("event") << with({&S::eventSoon}) << Live::event;
        QTest::newRow("event needs liveCalendar") << without(with({&S::eventSoon}), &S::liveCalendar) << Live::none;
        QTest::newRow("locked alone is nothing") << with({&S::locked}) << Live::none;
    }
    void priority()
    {
        QFETCH(LiveSnapshot, snapshot);
        QFETCH(Live, live);
        QCOMPARE(chooseLive(snapshot), live);
    }
};

// The rule under test is a plain function, so no application object is made.
QTEST_APPLESS_MAIN(TestLive)
#include "tst_live.moc"
