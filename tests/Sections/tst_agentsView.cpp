/*
 * Tests the agents section from its pure helpers up to the drawn widget. Sessions published by
 * Agents become pills, a "+N" chip and lanes; counts published by Usage become strips and a total.
 * Most tests publish made-up data, while the last one scans real processes and log files. The
 * animation switch is shared by the whole program: it is off by default here, and a test of
 * movement turns it on, steps VirtualFrames by hand and turns it off again. Stepping part of the
 * way shows a change in progress, and two more seconds let it settle.
 */
#include "Island/NotchState.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Sections/Agents/AgentFigure.h"
#include "Sections/Agents/AgentsView.h"
#include "Sections/Agents/DayStrip.h"
#include "Sections/Agents/LaneStrip.h"
#include "Sections/Agents/MoreChip.h"
#include "Sections/Home/Widgets/UsageWidget.h"
#include "Services/LogFixtures.h"
#include "fakes/Render.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QPainter>
#include <QProcess>
#include <QtTest>

using namespace LogFixtures;

namespace {

// Ids differ from list positions: index 0 is session 4 and index 4 is session 5. The desktop
// session comes first, so mid(1, 3) gives three sessions without it.
QList<Agents::Session> fiveSessions()
{
    return {
        {4, "desk", "06:30:00", {}, true},
        {1, "claude", "04:07:20", "quillmere", true},
        {2, "claude", "12:40", "a-project-with-a-very-long-folder-name", true},
        {3, "codex", "38:12", "ledger", false},
        {5, "codex", "01:10", "site", true},
    };
}

} // namespace

class TestAgentsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Slots are ten minutes of the local day, so the zone must be fixed for 13:45 to fall in
        // slot 82 on any machine: 825 minutes / 10.
        setZone("UTC");
        Motion::setAnimationsOff(true);
    }
    // Runs after failed tests too, so a Russian picture that fails does not leave its language to
    // the next test.
    void cleanup() { setAppLanguage("en"); }

    void round_data()
    {
        QTest::addColumn<qint64>("tokens");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << qint64(-5000) << "-5000";
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1.0k";
        QTest::newRow("1500") << qint64(1500) << "1.5k";
        // Below ten thousand one decimal is kept and rounded, so 9.999 becomes 10.0 and still
        // carries its decimal.
        QTest::newRow("9999 rounds up") << qint64(9999) << "10.0k";
        QTest::newRow("10000") << qint64(10000) << "10k";
        QTest::newRow("12345") << qint64(12345) << "12k";
        // From ten thousand on the thousands are cut, not rounded: rounding would show 1000k just
        // below a million.
        QTest::newRow("999999") << qint64(999999) << "999k";
        QTest::newRow("million") << qint64(1000000) << "1.0M";
        QTest::newRow("12.4M") << qint64(12400000) << "12.4M";
    }
    void round()
    {
        QFETCH(qint64, tokens);
        QFETCH(QString, text);
        QCOMPARE(AgentsView::round(tokens), text);
    }

    // Slots are expected in rising order. One that is not above the last slot taken is skipped, so
    // repeats and steps back neither lengthen a run nor open a new one.
    void runs_data()
    {
        QTest::addColumn<QList<qint64>>("slots");
        QTest::addColumn<QList<qint64>>("runs"); // start, count, start, count...
        QTest::newRow("none") << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("two runs") << QList<qint64>{44, 45, 46, 50} << QList<qint64>{44, 3, 50, 1};
        QTest::newRow("repeated") << QList<qint64>{5, 5, 6} << QList<qint64>{5, 2};
        // Slot 3 comes after 11 and is dropped, which leaves the run 10 to 11.
        QTest::newRow("lower slot ignored") << QList<qint64>{10, 11, 3} << QList<qint64>{10, 2};
        QTest::newRow("overlap inside") << QList<qint64>{10, 11, 12, 11} << QList<qint64>{10, 3};
    }
    void runs()
    {
        QFETCH(QList<qint64>, slots);
        QFETCH(QList<qint64>, runs);
        QList<qint64> flat;
        for (const DayStrip::Run& run : DayStrip::runs(slots))
            flat << run.start << run.count;
        QCOMPARE(flat, runs);
    }

    // The strip's width stands for 144 slots. At 720 wide a slot takes 5, so slot 72 starts at
    // 360; at 288 a slot takes 2, so 15 slots from 44 cover 88 to 118.
    void runGeometry_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("whole day") << 720.0 << qint64(0) << qint64(144) << QRectF(0, 0, 720, 10);
        QTest::newRow("one slot") << 720.0 << qint64(72) << qint64(1) << QRectF(360, 0, 5, 10);
        // A slot is only 400 / 144 = 2.8 wide here, so the run is widened to the least width, 5,
        // and moved left from 397.2 to 395 to end inside the strip.
        QTest::newRow("last slot, narrow strip") << 400.0 << qint64(143) << qint64(1) << QRectF(395, 0, 5, 10);
        QTest::newRow("run") << 288.0 << qint64(44) << qint64(15) << QRectF(88, 0, 30, 10);
    }
    void runGeometry()
    {
        QFETCH(double, width);
        QFETCH(qint64, start);
        QFETCH(qint64, count);
        QFETCH(QRectF, rect);
        QCOMPARE(DayStrip::runRect(width, 10, {start, count}), rect);
    }

    void brightness()
    {
        // Makes four runs: 44 to 45, 58, 68 and 82. Index 2 below is therefore slot 68.
        const QList<DayStrip::Run> runs = DayStrip::runs({44, 45, 58, 68, 82});
        // Live, now at 82 or 83: the run up to 82 is bright, earlier ones dim; not live: all dim.
        QCOMPARE(runs.size(), 4);
        // A run ending one slot before now still counts as current, so the strip does not dim the
        // moment a new slot begins.
        for (const qint64 now : {82, 83}) {
            QVERIFY(DayStrip::bright(runs.last(), true, now));
            QVERIFY(!DayStrip::bright(runs[2], true, now));
        }
        // Three slots after its end the run is dim even though the agent is live.
        QVERIFY(!DayStrip::bright(runs.last(), true, 85));
        QVERIFY(!DayStrip::bright(runs.last(), false, 82));
    }

    // A cell's side is a tenth of the size, rounded down, and the width left over is split between
    // left and right. At 26 the cells are 2 wide, leaving 6, so column 0 starts at 3 and column 9
    // at 21. Nothing is added at the top.
    void figure_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QRectF>("cell");
        QTest::newRow("26: margin 3") << 26.0 << 0 << 0 << QRectF(3, 0, 2, 2);
        QTest::newRow("26: last cell") << 26.0 << 9 << 9 << QRectF(21, 18, 2, 2);
        QTest::newRow("20: no margin") << 20.0 << 3 << 2 << QRectF(4, 6, 2, 2);
        QTest::newRow("30") << 30.0 << 1 << 1 << QRectF(3, 3, 3, 3);
        // Below 10 the side rounds down to 0, so the whole width is left over and the cell is an
        // empty rectangle at the middle, 4.5.
        QTest::newRow("9: no cells") << 9.0 << 0 << 0 << QRectF(4.5, 0, 0, 0);
    }
    void figure()
    {
        QFETCH(double, size);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QRectF, cell);
        QCOMPARE(AgentFigure::cellRect(size, row, column), cell);
    }

    // The figure has ten text rows, and mid(8) keeps the last two, which hold the feet. With false
    // as first argument, even and odd steps swap these two rows.
    void feet()
    {
        QCOMPARE(AgentFigure::rows(true, 0).mid(8), (QStringList{".XX....XX.", ".XX....XX."}));
        QCOMPARE(AgentFigure::rows(false, 4).mid(8), (QStringList{"..XX..XX..", ".XX....XX."}));
        QCOMPARE(AgentFigure::rows(false, 3).mid(8), (QStringList{".XX....XX.", "..XX..XX.."}));
        // A negative step must keep its parity. In C++ -1 % 2 is -1, so comparing the remainder
        // with 1 would pick the even feet.
        QCOMPARE(AgentFigure::rows(false, -1).mid(8), AgentFigure::rows(false, 1).mid(8));
        QCOMPARE(AgentFigure::rows(false, 0)[3], QString("XXEEXXEEXX"));
    }

    // Two lanes are there even with no sessions; the desktop session adds a third after them.
    void lanes()
    {
        QCOMPARE(AgentsView::laneKinds({}).size(), 2);
        const QList<Agents::Session> sessions = fiveSessions();
        const QList<const Agents::Kind*> kinds = AgentsView::laneKinds(sessions);
        QCOMPARE(kinds.size(), 3);
        QCOMPARE(kinds[2]->name, QString("Claude"));
        // The desktop application runs from 6.5 hours before now (slot 80): slots 41 to 80.
        const QList<qint64> slots = AgentsView::laneSlots(*kinds[2], {}, sessions, 80);
        QCOMPARE(slots.first(), qint64(41));
        QCOMPARE(slots.last(), qint64(80));
        QCOMPARE(slots.size(), 40);
        // Started before midnight: from slot 0.
        QCOMPARE(AgentsView::laneSlots(*kinds[2], {}, sessions, 10).first(), qint64(0));
        const Usage::Count count{5, 1, {3, 4}};
        // The first lane takes its slots from the usage count as they are; the running sessions do
        // not add to them.
        QCOMPARE(AgentsView::laneSlots(*kinds[0], count, sessions, 80), count.slots);
        // Only the first number of a count is summed: 152000 + 32000. The 2 and the 1 beside them
        // leave the total alone.
        QCOMPARE(AgentsView::total({{"claude", {152000, 2, {}}}, {"codex", {32000, 1, {}}}}), qint64(184000));
    }

    // At most three pills are placed, and the chip stands for the sessions beyond them, 6 to the
    // right of the last pill. With exactly three sessions its rectangle stays empty.
    void running()
    {
        const QList<Agents::Session> sessions = fiveSessions();
        const AgentsView::Running wide = AgentsView::running(sessions, 2000);
        QCOMPARE(wide.pills.size(), 3);
        QVERIFY(!wide.chip.isEmpty());
        QCOMPARE(wide.chip.left(), wide.pills[2].right() + 6);
        // Too narrow: the places shorten until the row fits.
        const AgentsView::Running narrow = AgentsView::running(sessions, 420);
        // One pixel over the 420 asked for is allowed.
        QVERIFY(narrow.chip.right() <= 421);
        QVERIFY(AgentsView::running(sessions.mid(0, 3), 2000).chip.isEmpty());
    }

    void layout()
    {
        const AgentsView::Layout shape = AgentsView::layout(736, 2);
        // Left column 736 - 104 - 41 = 591: strips from 136 to 591 - 56, the ruler under them.
        QCOMPARE(shape.lanes[0].strip.left(), 136.0);
        // 192 is the 136 before the strip and the 56 after it, so the strip is 399 wide and ends
        // at 535.
        QCOMPARE(shape.lanes[0].strip.width(), 591.0 - 192);
        QCOMPARE(shape.ruler.left(), shape.lanes[0].strip.left());
        QCOMPARE(shape.ruler.width(), shape.lanes[0].strip.width());
        QCOMPARE(shape.lanes[1].row.top(), shape.lanes[0].row.bottom());
        // The 41 taken off between the columns is 20, the line's own 1, and 20 again: 591 + 20 =
        // 611, and 611 + 1 + 20 = 632, where the total begins.
        QCOMPARE(shape.divider, QRectF(611, 6, 1, 132));
        QCOMPARE(shape.total.left(), 632.0);
        // 144 is the height the view asks for, which pictures() checks, so nothing may reach below
        // it.
        QVERIFY(shape.running.top() >= 0 && shape.ruler.bottom() <= 144);
    }

    // A second view keeps both polls running when the first goes.
    void viewsWatch()
    {
        VirtualTime time;
        QTemporaryDir empty;
        NotchState state;
        Agents agents;
        Usage usage(empty.path());
        {
            AgentsView section(state, agents, usage);
            UsageWidget widget(usage);
            section.show();
            widget.show();
            QVERIFY(agents.polling());
            QVERIFY(usage.polling());
            // The view is the only one watching the agents, so their poll stops here, while the
            // widget still holds the usage poll.
            section.hide();
            QVERIFY(!agents.polling());
            QVERIFY(usage.polling());
        }
        // The widget was destroyed without being hidden first, and its hold on the poll must end
        // all the same.
        QVERIFY(!usage.polling());
        // A stopped poll does not end a scan that has already begun, so both are waited for before
        // the services and the folder go.
        agents.waitForScans();
        usage.waitForScans();
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    void pictures()
    {
        QFETCH(QString, language);
        // Set before the view is made, so that its texts are built in the language of the picture.
        setAppLanguage(language);
        VirtualTime time(local(2026, 3, 2, 13, 45));
        QTemporaryDir empty;
        NotchState state;
        Agents agents;
        Usage usage(empty.path());
        AgentsView view(state, agents, usage);
        // The view is never shown, so it has to be given its size by hand.
        view.resize(view.sizeHint());
        QCOMPARE(view.height(), 144);
        Render::onBlack(view, "agents-none-" + language);

        usage.publish(Usage::demo(Clock::now()));
        // Without the desktop session there are two lanes; the full list below puts a third into
        // the same height.
        QList<Agents::Session> three = fiveSessions().mid(1, 3);
        agents.publish(three);
        Render::onBlack(view, "agents-three-" + language);
        agents.publish(fiveSessions());
        Render::onBlack(view, "agents-five-desk-" + language);

        UsageWidget widget(usage);
        widget.resize(widget.sizeHint());
        Render::onBlack(widget, "usage-widget-" + language);
        // Codex gets an empty count here, for a look at the widget with one idle entry.
        usage.publish({{"claude", {950, 1, {}}}, {"codex", {}}});
        Render::onBlack(widget, "usage-widget-idle-" + language);
    }

    // Pills keep their process: one that goes fades and shrinks where it stood, a new one fades
    // in growing, the one that stays glides to its new place; sessions present when the view is
    // made, and those past the third, do not animate.
    void pillsComeAndGo()
    {
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        VirtualTime time(local(2026, 3, 2, 13, 45));
        QTemporaryDir empty;
        NotchState state;
        Agents agents;
        Usage usage(empty.path());
        const QList<Agents::Session> five = fiveSessions();
        // Published before the view is made, so both pills are there in full from the start
        // instead of fading in.
        agents.publish({five[1], five[2]});
        AgentsView view(state, agents, usage);
        view.resize(view.sizeHint());
        QCOMPARE(view.pills().presence(1), 1.0);
        QCOMPARE(view.pills().presence(2), 1.0);
        // Drawing delivers the hidden view's pending resize, which places the pills at once.
        Render::onBlack(view, "agents-pills-before");

        // Session 1 goes, 2 stays, and 3 and 5 are new. Session 4 is published fourth, past the
        // three places, so its presence stays at 0.
        agents.publish({five[2], five[3], five[4], five[0]});
        frames.advance(0.06);
        const double going = view.pills().presence(1);
        // presence() takes a session's id, not its place in the row.
        const double coming = view.pills().presence(3);
        QVERIFY2(going > 0.05 && going < 0.95, qPrintable(QString::number(going)));
        QVERIFY2(coming > 0.05 && coming < 0.95, qPrintable(QString::number(coming)));
        QCOMPARE(view.pills().presence(2), 1.0);
        QCOMPARE(view.pills().presence(4), 0.0);
        Render::onBlack(view, "agents-pills-moving");

        frames.advance(2);
        QCOMPARE(view.pills().presence(1), 0.0);
        QCOMPARE(view.pills().presence(3), 1.0);
        QCOMPARE(view.pills().presence(5), 1.0);
        // Once settled, nothing may go on asking for frames, or an idle view would keep redrawing.
        QCOMPARE(frames.runningCount(), 0);
        // The pill that went is dropped at the next change.
        agents.publish({five[2], five[3]});
        frames.advance(2);
        agents.publish({five[2], five[3], five[4]});
        frames.advance(2);
        QCOMPARE(view.pills().size(), 3);
        Motion::setAnimationsOff(true);
    }

    // A strip's runs spring to a new slot set: a run that grows stretches, a new one fades in, one
    // that goes fades out where it stood and is dropped once gone; outside an animation all snap.
    void stripSprings()
    {
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        QWidget owner;
        LaneStrip strip(&owner);
        // The sizes are compared first, so the loop cannot read past the shorter list.
        auto same = [](const QList<DayStrip::Bar>& bars, const QList<DayStrip::Bar>& wanted) {
            if (bars.size() != wanted.size())
                return false;
            for (qsizetype i = 0; i < bars.size(); ++i)
                if (!qFuzzyCompare(bars[i].start, wanted[i].start) || !qFuzzyCompare(bars[i].count, wanted[i].count)
                    || !qFuzzyCompare(bars[i].alpha, wanted[i].alpha))
                    return false;
            return true;
        };
        // The arguments are the slots, whether the agent is live, and the slot of now. Slots 10
        // and 11 end one before 12, so the bar is bright at once, with alpha 1.
        strip.set({10, 11}, true, 12);
        QVERIFY(same(strip.bars(), {{10, 2, 1.0}}));

        // Two things happen to the first bar: it grows from 2 slots to 4, and it dims from 1 to
        // 0.4 because now has moved on to 51. Slot 50 appears as a bright bar.
        withAnimation(Motion::soft, [&] { strip.set({10, 11, 12, 13, 50}, true, 51); });
        frames.advance(0.06);
        QList<DayStrip::Bar> bars = strip.bars();
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars[0].start, 10.0);
        QVERIFY2(bars[0].count > 2.2 && bars[0].count < 3.8, qPrintable(QString::number(bars[0].count)));
        QVERIFY2(bars[0].alpha > 0.45 && bars[0].alpha < 0.95, qPrintable(QString::number(bars[0].alpha)));
        QVERIFY2(bars[1].alpha > 0.05 && bars[1].alpha < 0.95, qPrintable(QString::number(bars[1].alpha)));
        frames.advance(2);
        QVERIFY(same(strip.bars(), {{10, 4, 0.4}, {50, 1, 1.0}}));

        // Slot 50 is gone from the set, yet its bar must stay listed at the same start while it
        // fades.
        withAnimation(Motion::soft, [&] { strip.set({10, 11, 12, 13}, false, 51); });
        frames.advance(0.06);
        bars = strip.bars();
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars[1].start, 50.0);
        QVERIFY2(bars[1].alpha > 0.05 && bars[1].alpha < 0.95, qPrintable(QString::number(bars[1].alpha)));
        frames.advance(2);
        // The faded bar is still in the list with alpha 0; the next set() drops it.
        QCOMPARE(strip.bars()[1].alpha, 0.0);
        strip.set({30}, false, 51);
        // Outside withAnimation the old bars vanish and the new one has its final values without a
        // frame passing. Its alpha is 0.4 because the agent is not live.
        QVERIFY(same(strip.bars(), {{30, 1, 0.4}}));
        QCOMPARE(frames.runningCount(), 0);
        Motion::setAnimationsOff(true);
    }

    // The section mid-way through a change of both agents and counts, as it is seen.
    void movingPicture()
    {
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        VirtualTime time(local(2026, 3, 2, 13, 45));
        QTemporaryDir empty;
        NotchState state;
        Agents agents;
        Usage usage(empty.path());
        const QList<Agents::Session> five = fiveSessions();
        usage.publish({{"claude", {5000, 1, {60, 61, 62}}}, {"codex", {900, 1, {20, 21}}}});
        agents.publish({five[1], five[3]});
        AgentsView view(state, agents, usage);
        view.resize(view.sizeHint());
        Render::onBlack(view, "agents-moving-before");
        // This is a copy, so the change below reaches the view only through publish().
        QMap<QString, Usage::Count> more = usage.counts();
        // Stretches the run 60 to 62 as far as 72 and adds 80 to 82, which touches now at 13:45.
        // The token count is left as it was.
        more["claude"].slots << 63 << 64 << 65 << 66 << 67 << 68 << 69 << 70 << 71 << 72 << 80 << 81 << 82;
        usage.publish(more);
        agents.publish({five[1], five[2]});
        for (const int ms : {50, 100, 200}) {
            // The names give the time since the change, while advance() takes the step: 0.05, 0.05
            // and 0.1 seconds add up to 50, 100 and 200 ms.
            frames.advance(0.05 * (ms == 200 ? 2 : 1));
            Render::onBlack(view, QString("agents-moving-%1ms").arg(ms));
        }
        frames.advance(2);
        Render::onBlack(view, "agents-moving-after");
        Motion::setAnimationsOff(true);
    }

    // Today's total rolls to each new count (up as tokens are spent), and so do the usage
    // widget's counts; the "+N" chip fades in and out, glides beside the pills and rolls its
    // number. Changes made outside an animation snap.
    void numbersRoll()
    {
        VirtualFrames frames;
        Motion::setAnimationsOff(false);
        VirtualTime time(local(2026, 3, 2, 13, 45));
        QTemporaryDir empty;
        NotchState state;
        Agents agents;
        Usage usage(empty.path());
        const QList<Agents::Session> five = fiveSessions();
        usage.publish({{"claude", {152000, 1, {60}}}, {"codex", {32000, 1, {20}}}});
        agents.publish(five.mid(1, 3));
        AgentsView view(state, agents, usage);
        view.resize(view.sizeHint());
        UsageWidget widget(usage);
        widget.resize(widget.sizeHint());
        // Drawing settles the layout before the change, so that what moves afterwards comes from
        // the new data alone.
        Render::onBlack(view, "agents-roll-before");
        QCOMPARE(view.totalText().text(), "184k");
        QCOMPARE(view.chip().presence(), 0.0);

        // Only Codex changes, by 9000, so the total goes from 184000 to 193000 and just the
        // widget's second number rolls.
        usage.publish({{"claude", {152000, 1, {60}}}, {"codex", {41000, 1, {20}}}});
        agents.publish(five);
        frames.advance(0.05);
        // text() gives the number being rolled to, not the digits on screen, so it is already the
        // new one after 50 ms.
        QCOMPARE(view.totalText().text(), "193k");
        QVERIFY(view.totalText().rolling());
        QVERIFY(widget.countText(1).rolling());
        QVERIFY(!widget.countText(0).rolling());
        // Five sessions less the three pills leave 2.
        QCOMPARE(view.chip().text(), "+2");
        QVERIFY2(view.chip().presence() > 0.05 && view.chip().presence() < 0.95,
            qPrintable(QString::number(view.chip().presence())));
        Render::onBlack(view, "agents-roll-moving");
        frames.advance(2);
        QVERIFY(!view.totalText().rolling());
        QCOMPARE(view.chip().presence(), 1.0);
        Render::onBlack(view, "agents-roll-after");

        // One more agent: the chip's number rolls; then the chip fades out keeping its number.
        QList<Agents::Session> six = five;
        six.append({6, "claude", "00:10", "notes", false});
        agents.publish(six);
        frames.advance(0.05);
        QCOMPARE(view.chip().text(), "+3");
        QVERIFY(view.chip().rolling());
        frames.advance(2);
        agents.publish(five.mid(1, 3));
        frames.advance(0.05);
        QVERIFY(view.chip().presence() > 0.05 && view.chip().presence() < 0.95);
        // Three sessions leave nothing over, but the chip must not turn to "+0" while it can still
        // be seen.
        QCOMPARE(view.chip().text(), "+3");
        frames.advance(2);
        QCOMPARE(view.chip().presence(), 0.0);

        // A count published without animation (the demo) snaps.
        usage.showcase();
        QVERIFY(!view.totalText().rolling());
        QVERIFY(!widget.countText(0).rolling());
        // No frame has passed since showcase(), so a count of 0 means that it started no animation
        // at all.
        QCOMPARE(frames.runningCount(), 0);
        Motion::setAnimationsOff(true);
    }

    // Two agents running and a home with today's logs: the section shows their pills and the
    // day's total as the logs count it.
    void liveSection()
    {
        QTemporaryDir scratch;
        // Agents are found by the name of their program, so harmless system tools are copied under
        // the two names. QFile::copy carries the permissions over, which lets the copies run.
        QFile::copy("/bin/sleep", scratch.path() + "/claude");
        QFile::copy("/usr/bin/yes", scratch.path() + "/codex");
        QList<QProcess*> running;
        for (const QString name : {"claude", "codex"}) {
            auto* process = new QProcess(this);
            QDir(scratch.path()).mkpath(name + "-work");
            process->setWorkingDirectory(scratch.path() + "/" + name + "-work");
            // The copy of yes writes without end; its output is thrown away so that it neither
            // fills a pipe nor stops on a full one.
            process->setStandardOutputFile(QProcess::nullDevice());
            process->start(scratch.path() + "/" + name, name == "claude" ? QStringList{"60"} : QStringList{});
            QVERIFY(process->waitForStarted());
            running.append(process);
        }
        // The real time, not a fixed one, because the processes are real and the log entries must
        // fall on the same day as now.
        const QDateTime now = QDateTime::currentDateTime();
        VirtualTime time(now);
        Home home;
        const QString stamp = now.toUTC().toString("yyyy-MM-ddThh:mm:ss.zzzZ");
        home.write(home.claude() + "/p/a.jsonl",
            claudeLog(stamp, 1200, 300, "m1", "r1") + claudeLog(stamp, 1200, 300, "m1", "r1") + claudeLog(stamp, 40, 2, "m2", "r2"), now);
        home.write(home.codex() + "/s.jsonl", codexLog(stamp, 9000, 100), now);

        NotchState state;
        Agents agents;
        Usage usage(home.dir.path());
        AgentsView view(state, agents, usage);
        view.resize(view.sizeHint());
        view.show();
        agents.waitForScans();
        usage.waitForScans();
        // The machine may be running agents of its own, so two is a lower bound, and the ids are
        // looked up below instead of compared as a list.
        QTRY_VERIFY(agents.sessions().size() >= 2 && !usage.counts().isEmpty());
        QCOMPARE(AgentsView::total(usage.counts()), qint64(1500 + 42 + 9100));
        QList<int> pids;
        for (const Agents::Session& session : agents.sessions())
            pids << session.id;
        QVERIFY(pids.contains(int(running[0]->processId())));
        QVERIFY(pids.contains(int(running[1]->processId())));
        Render::onBlack(view, "agents-live");
        // Hiding the view ends its polling before the processes are killed.
        view.hide();
        for (QProcess* process : running) {
            process->kill();
            // Each process must be gone before the scratch folder holding its program and working
            // folder is removed at the end of the test.
            process->waitForFinished();
        }
    }
};

QTEST_MAIN(TestAgentsView)
#include "tst_agentsView.moc"
