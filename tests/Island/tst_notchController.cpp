/*
 * Drives a NotchController through an IslandRig, whose clock, frames, pointer, screens and windows
 * are set by hand, and checks the island's state, its panel, the drop windows, haptics and
 * springs. A test changes settings, sends a move, click, scroll or drag, then advances rig.time
 * for delays or rig.frames for animations. Moves and clicks carry their own point, while a scroll
 * is judged at rig.input.at, which has to be set first. Media, Activity, Shelf, the focus timer
 * and the installed section views outlive a rig, so what one test leaves in them is met by the
 * next.
 */
#include "App/SectionMaker.h"
#include "Island/AlarmRow.h"
#include "Island/DropCatcher.h"
#include "Island/DropSurface.h"
#include "Island/EditBackdrop.h"
#include "Island/NotchPanel.h"
#include "Island/SectionViews.h"
#include "Services/Activity.h"
#include "Services/Media.h"
#include "Sections/Tray/TrayView.h"
#include "Services/Shelf.h"
#include "Kit/PillButton.h"
#include "Sections/Home/EditGallery.h"
#include "Sections/Home/GalleryCard.h"
#include "Kit/SymbolButton.h"
#include "Model/HomeLayout.h"
#include "fakes/FocusTimerRig.h"
#include "fakes/ForeignDrag.h"
#include "fakes/IslandRig.h"
#include "fakes/RecordingSounds.h"
#include "fakes/Tracks.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// QFETCH reads a column back by its registered type, so types that serve as test columns and are
// not known to Qt have to be declared here.
Q_DECLARE_METATYPE(MotionSpeed)
Q_DECLARE_METATYPE(std::optional<Pane>)

namespace {

// The middle of the 1920 point wide screen, 5 points from the top: inside the closed island, which
// is hit over x 880...1040, y 0...12.
const QPointF onNotch(960, 5);
// Below the closed island and the open one alike; open on Home, it reaches down to y 174.
const QPointF farAway(960, 600);

// Boils a curve down to one number, its offset 0.1 after starting from {1, 0}, so that curves can
// be compared with QCOMPARE. The rig's list of springs holds numbers of the same kind, which is
// why tests can match it against openCurve and closeCurve.
double stepOf(const Curve& curve) { return curve.sample({1, 0}, 0.1).offset; }

} // namespace

// One island's rules: hover, leave, click, hold, grace, pass-through, editing, gestures, drops.
class TestNotchController : public QObject {
    Q_OBJECT
private:
    // The event carries a distance and a phase but no place: the controller takes the place from
    // rig.input.at. Steps of one swipe are sent as began and then changed; another began starts a
    // new gesture.
    void scroll(IslandRig& rig, double dx, double dy, ScrollPhase phase)
    {
        rig.controller->scroll(ScrollEvent{QPointF(dx, dy), phase});
    }
    // Wheel notches as Qt reports them: positive rolls the wheel away from the user.
    void wheel(IslandRig& rig, int notches, double since)
    {
        // Qt counts 120 for one notch of a common wheel. A wheel gives no phases, so the time
        // since the notch before it, passed as since, is what tells one gesture from the next.
        rig.controller->scroll(ScrollEvent::from(QPoint(0, 120 * notches), QPoint(), Qt::NoScrollPhase, since));
    }

    // The open tray's strip of files, once it shows.
    static QScrollArea* trayStrip(QWidget& panel)
    {
        // Returns null while the tray is not built, is hidden or has no width yet, so a caller can
        // check one pointer before it measures the strip or aims at its centre.
        auto* tray = panel.findChild<TrayView*>();
        auto* strip = tray ? tray->findChild<QScrollArea*>() : nullptr;
        return strip && strip->isVisible() && strip->width() > 0 ? strip : nullptr;
    }

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so that a run neither reads nor changes the
    // files a user's own copy keeps there.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup()
    {
        // Media is one object for the whole run. Taking away the track and the adapter after each
        // test, failed ones included, keeps a song set for one test from changing what the island
        // does in the next.
        Media::shared().setShowcase(std::nullopt, {}, {});
        Media::shared().setAdapter(QString());
    }

    // Follows one hover from start to end. The window lets the pointer through while the island is
    // closed, takes it once open, and lets it through again as soon as the pointer leaves, though
    // the island itself closes 0.18 s later: still open at 0.17, closed at 0.17 + 0.01.
    void hoverOpensAndLeavingClosesLater()
    {
        IslandRig rig;
        rig.move(QPointF(500, 500));
        QVERIFY(rig.controller->panel().passesThrough());
        rig.move(onNotch);
        QVERIFY(rig.state.isOpen());
        QVERIFY(!rig.controller->panel().passesThrough());
        QCOMPARE(rig.haptics.played, QList<HapticPattern>{HapticPattern::alignment});
        rig.move(farAway);
        QVERIFY(rig.controller->panel().passesThrough());
        rig.time.advance(0.17);
        QVERIFY(rig.state.isOpen());
        rig.time.advance(0.01);
        QVERIFY(!rig.state.isOpen());
        // Exactly two animations, the opening one and then the closing one. An extra entry would
        // mean that the pass-through change or the wait had started a spring of its own.
        QCOMPARE(rig.springs, (QList<double>{stepOf(NotchController::openCurve(MotionSpeed::normal)),
                                             stepOf(NotchController::closeCurve(MotionSpeed::normal))}));
    }

    // The return comes 0.1 s after leaving, inside the 0.18 s delay, at a point that only the open
    // island covers. Waiting a whole second afterwards shows that the pending close was called
    // off, not just put back a little.
    void comingBackInTimeKeepsItOpen()
    {
        IslandRig rig;
        rig.move(onNotch);
        rig.move(farAway);
        rig.time.advance(0.1);
        rig.move(QPointF(1300, 150));
        rig.time.advance(1);
        QVERIFY(rig.state.isOpen());
    }

    // After a close the pointer still rests on the notch, and hover alone would open the island
    // again at its next small move. So a move from 960 to 965 does nothing, and only going off the
    // island, here to y 300, arms the hover again.
    void closedUnderThePointerWaitsForItToLeave()
    {
        IslandRig rig;
        rig.move(onNotch);
        rig.controller->close();
        QVERIFY(!rig.state.isOpen());
        rig.move(QPointF(965, 6));
        QVERIFY(!rig.state.isOpen());
        rig.move(QPointF(960, 300));
        rig.move(onNotch);
        QVERIFY(rig.state.isOpen());
    }

    void clicksOpenAndClose()
    {
        IslandRig rig;
        // With hover out of the way, whatever opens the island here is the click itself.
        rig.config.setOpenOnHover(false);
        rig.move(onNotch);
        QVERIFY(!rig.state.isOpen());
        rig.click(onNotch);
        QVERIFY(rig.state.isOpen());
        rig.click(QPointF(200, 200));
        QVERIFY(!rig.state.isOpen());
    }

    // While a notice is up, neither hover nor a click opens the island. Dismissing the notice does
    // not open it either: the next move does, even one of a single point, since the pointer did
    // not open and close anything that it would first have to leave.
    void aNoticeCardKeepsItClosed()
    {
        IslandRig rig;
        Activity::shared().show("Saved", "file", QUrl(), false, QString(), QString(), 6);
        rig.move(onNotch);
        rig.click(onNotch);
        QVERIFY(!rig.state.isOpen());
        Activity::shared().dismissNotice();
        rig.move(QPointF(961, 5));
        QVERIFY(rig.state.isOpen());
    }

    // The end of a focus period closes the open island and hangs the alarm card under it; its
    // start button begins the break, its close button only stops the ring.
    void theEndOfAPeriodClosesAndShowsTheAlarm()
    {
        IslandRig rig;
        RecordingSounds sounds;
        // Stay open rules out a close caused by the pointer, so the one seen after the ring comes
        // from the alarm.
        rig.config.setStayOpen(true);
        rig.click(onNotch);
        QVERIFY(rig.state.isOpen());
        FocusTimerRig::ringing(rig.time);
        QVERIFY(!rig.state.isOpen());
        QCOMPARE(rig.state.live(), Live::alarm);
        // Looked up anew for each ring, because the card belongs to the alarm on show. The null
        // check comes before the card's buttons are used.
        auto* card = rig.controller->panel().findChild<AlarmRow*>();
        QVERIFY(card);
        QCOMPARE(card->ended(), Pomodoro::Mode::focus);
        card->startButton()->click();
        Pomodoro& timer = Pomodoro::shared();
        QVERIFY(!timer.finished());
        QVERIFY(timer.running());
        QCOMPARE(timer.mode(), Pomodoro::Mode::rest);
        QCOMPARE(rig.state.live(), Live::timer);

        // A ring that clears opens nothing and closes nothing.
        rig.click(onNotch);
        QVERIFY(rig.state.isOpen());
        FocusTimerRig::ringing(rig.time);
        rig.controller->panel().findChild<AlarmRow*>()->closeButton()->click();
        QVERIFY(!timer.finished());
        QVERIFY(!timer.running());
        // The timer is a shared object that outlives this rig, so it is put back to idle for the
        // tests that follow.
        FocusTimerRig::idle();
    }

    // Five seconds is far past the 0.18 s after which leaving would close the island. The setting
    // holds back that delay only; a click outside still closes at once.
    void stayOpenIgnoresLeavingButNotClicks()
    {
        IslandRig rig;
        rig.config.setStayOpen(true);
        rig.move(onNotch);
        rig.move(farAway);
        rig.time.advance(5);
        QVERIFY(rig.state.isOpen());
        rig.click(farAway);
        QVERIFY(!rig.state.isOpen());
    }

    // show() opens on the asked pane and holds the island although the pointer is not on it. The
    // usual 0.18 s after leaving does not apply until the hold has run out: it is open 2.6 s after
    // show() and closed 0.1 s later.
    void showHoldsTheIslandOpen()
    {
        IslandRig rig;
        rig.controller->show(Pane::calendar);
        QVERIFY(rig.state.isOpen());
        QCOMPARE(rig.state.pane(), Pane::calendar);
        rig.move(farAway);
        rig.time.advance(2.6);
        QVERIFY(rig.state.isOpen());
        // The pointer rests away: the island closes once the hold is over, without another move.
        rig.time.advance(0.1);
        QVERIFY(!rig.state.isOpen());
    }

    // A hot key's hold, and the pointer goes off the island and comes back in small steps
    // before the hold is over: the close it asked for on leaving is called off.
    void comingBackDuringTheHoldKeepsItOpen()
    {
        IslandRig rig;
        rig.move(QPointF(960, 100));
        rig.controller->show(Pane::calendar);
        // Sixteen steps of 0.02 s each way take 0.64 s in all, so the pointer is back long before
        // the hold ends.
        for (double y = 100; y <= 400; y += 20) {
            rig.move(QPointF(960, y));
            rig.time.advance(0.02);
        }
        for (double y = 400; y >= 100; y -= 20) {
            rig.move(QPointF(960, y));
            rig.time.advance(0.02);
        }
        // Runs well past the end of the hold. A close still waiting from the way out would fire in
        // this time and shut the island under the pointer.
        rig.time.advance(5);
        QVERIFY(rig.state.isOpen());
    }

    // The remembered pane is Music, but its setting is off by the time the island opens, so
    // opening has to check the pane again and fall back to Home.
    void switchedOffPaneOpensHome()
    {
        IslandRig rig;
        rig.state.setPane(Pane::music);
        rig.config.setShowMusic(false);
        rig.move(onNotch);
        QCOMPARE(rig.state.pane(), Pane::home);
    }

    void springsFollowTheSpeed_data()
    {
        QTest::addColumn<MotionSpeed>("speed");
        QTest::addColumn<double>("open");
        QTest::addColumn<double>("close");
        // The slower speeds stretch both springs by the same factor: 0.36 * 1.35 = 0.486 and 0.3 *
        // 1.35 = 0.405, then 0.36 * 1.9 = 0.684 and 0.3 * 1.9 = 0.57. A change to one of these has
        // to be made for the pair.
        QTest::newRow("normal") << MotionSpeed::normal << 0.36 << 0.3;
        QTest::newRow("slower") << MotionSpeed::slower << 0.486 << 0.405;
        QTest::newRow("slowest") << MotionSpeed::slowest << 0.684 << 0.57;
    }
    void springsFollowTheSpeed()
    {
        QFETCH(MotionSpeed, speed);
        QFETCH(double, open);
        QFETCH(double, close);
        // Only the first argument of the spring follows the speed; the second stays 0.74 for
        // opening and 1.0 for closing.
        QCOMPARE(stepOf(NotchController::openCurve(speed)), stepOf(Curve::spring(open, 0.74)));
        QCOMPARE(stepOf(NotchController::closeCurve(speed)), stepOf(Curve::spring(close, 1.0)));
        // The curves above were asked for directly. This half opens and closes a real island, to
        // show that it picks them by the speed set in its config.
        IslandRig rig;
        rig.config.setSpeed(speed);
        rig.move(onNotch);
        rig.controller->close();
        QCOMPARE(rig.springs, (QList<double>{stepOf(Curve::spring(open, 0.74)), stepOf(Curve::spring(close, 1.0))}));
    }

    // The click lands at x 600 while Home is open, whose hit area starts at 553. The narrower pane
    // then leaves the pointer outside although it did not move away. Small moves near that point
    // must not count as leaving, so the island is still open after a second; going right away to
    // (1300, 600) ends this and the usual 0.18 s apply.
    void graceAreaAfterAClickThatNarrowsTheIsland()
    {
        IslandRig rig;
        rig.move(onNotch);
        rig.move(QPointF(600, 50));
        rig.click(QPointF(600, 50));
        rig.state.setPane(Pane::music); // 508 wide now: x 706...1214
        QVERIFY(!rig.controller->hitRect().contains(QPointF(600, 50)));
        rig.move(QPointF(610, 50));
        rig.time.advance(1);
        QVERIFY(rig.state.isOpen());
        rig.move(QPointF(1300, 600));
        rig.time.advance(0.18);
        QVERIFY(!rig.state.isOpen());
    }

    void closedIslandTakesOnlyItsHitArea_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("taken");
        // Closed island: hit x 880...1040, y 0...12, taken within 2 points of it.
        QTest::newRow("on the island") << QPointF(960, 5) << true;
        QTest::newRow("two below") << QPointF(960, 14) << true;
        QTest::newRow("three below") << QPointF(960, 15) << false;
        QTest::newRow("left edge margin") << QPointF(878, 5) << true;
        QTest::newRow("beside") << QPointF(877, 5) << false;
        QTest::newRow("elsewhere") << QPointF(300, 700) << false;
    }
    // Wherever the pointer is, the closed island's window takes it over the island alone, so
    // that the window server hands a click there to the island before the program sees the
    // pointer come, and a click elsewhere to the window below before it sees the pointer go.
    void closedIslandTakesOnlyItsHitArea()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, taken);
        IslandRig rig;
        rig.config.setOpenOnHover(false);
        NotchPanel& panel = rig.controller->panel();
        // Tested with the pointer far off first and then at the point itself, since the area must
        // not depend on where the pointer is. The panel passes through in both cases, and the
        // input area is the exception to that.
        for (const QPointF& at : {QPointF(300, 700), point}) {
            rig.move(at);
            QVERIFY(panel.passesThrough());
            const std::optional<QRect> area = rig.windows.inputAreas.value(&panel);
            QVERIFY(area);
            // Input areas are in the window's own coordinates, so they are moved by the panel's
            // position before a screen point is looked up in them.
            QCOMPARE(area->translated(panel.pos()).contains(point.toPoint()), taken);
        }
    }

    void hitAreaGrowsWithTheIslandOpenedByAHotKey()
    {
        IslandRig rig;
        rig.move(QPointF(300, 700));
        // Opens without a move, as a hot key does. The pointer is still at (300, 700), so the
        // window keeps passing through and only its input area grows.
        rig.controller->show(Pane::home);
        NotchPanel& panel = rig.controller->panel();
        QVERIFY(panel.passesThrough());
        // Open on Home: hit over x 553...1367, y 0...174, taken within 2 points of it.
        const QRect area = rig.windows.inputAreas.value(&panel).value_or(QRect()).translated(panel.pos());
        // The limits come from the hit area and its margin: 553 - 2 = 551, 174 + 2 = 176 and 1367
        // + 2 = 1369. The points one step further, x 550 and y 177, are out.
        QVERIFY(area.contains(QPoint(551, 176)) && area.contains(QPoint(1369, 100)));
        QVERIFY(!area.contains(QPoint(550, 100)) && !area.contains(QPoint(960, 177)));
        // With the pointer on the island the whole window takes it again.
        rig.move(QPointF(960, 100));
        QVERIFY(!panel.passesThrough());
        // An entry with no rectangle stands for the whole window. value() alone would give the
        // same for a window that has no entry, so contains() is checked as well.
        QVERIFY(rig.windows.inputAreas.contains(&panel) && !rig.windows.inputAreas.value(&panel));
    }

    // A drag that began on the island keeps the panel taking the pointer even at y 700, far below
    // it; otherwise the drag would lose its window half way. Once the button is up, a plain move
    // tests again where the pointer is.
    void dragKeepsItsWindowAndChangesRetestNextTurn()
    {
        IslandRig rig;
        rig.move(QPointF(1300, 150));
        rig.move(onNotch);
        rig.send(PointerEvent::leftDragged, QPointF(1300, 150));
        QVERIFY(!rig.controller->panel().passesThrough());
        rig.send(PointerEvent::leftDragged, QPointF(1300, 700));
        QVERIFY(!rig.controller->panel().passesThrough());
        rig.move(QPointF(1300, 150));
        // Music covers x 706...1214, so the pointer at 1300 is now outside without having moved.
        // The panel does not notice inside this call: the new test is queued, and advancing the
        // clock by 0 runs it.
        rig.state.setPane(Pane::music);
        QVERIFY(!rig.controller->panel().passesThrough());
        rig.time.advance(0);
        QVERIFY(rig.controller->panel().passesThrough());
    }

    // While a drag is under way the catcher is the window a drag source meets over the closed
    // island and wherever the drag watch counts a drag as heading for the notch: only the window
    // under the pointer is told what a drag carries. After the drag it is back to its size and
    // the island takes the pointer again.
    void theCatcherMeetsDragsHeadingForTheNotch_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("caught");
        // Closed: hit x 880...1040, y 0...12, woken over y 0...24; the catcher rests over
        // x 830...1090, y 0...24.
        QTest::newRow("on the island") << QPointF(960, 5) << true;
        // Under the resting catcher, which ends at y 24, so this row passes only if the catcher
        // grows for the time of the drag.
        QTest::newRow("below the notch") << QPointF(900, 30) << true;
        QTest::newRow("beside the island") << QPointF(850, 10) << true;
        QTest::newRow("further below") << QPointF(960, 45) << false;
    }
    void theCatcherMeetsDragsHeadingForTheNotch()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, caught);
        IslandRig rig;
        rig.config.setOpenOnHover(false);
        DropCatcher& catcher = rig.controller->catcher();
        const QRect resting = catcher.geometry();
        // The press is far from the island, as when a drag starts in another program's window.
        rig.send(PointerEvent::leftDown, QPointF(300, 600));
        rig.controller->catchDrags(true);
        rig.send(PointerEvent::leftDragged, point);
        // Three things have to hold together for the catcher to be the window a source meets: the
        // panel lets the pointer through, the catcher does not, and the catcher reaches the point.
        const bool toCatcher = rig.controller->panel().passesThrough() && !catcher.passesThrough()
            && catcher.geometry().contains(point.toPoint());
        QCOMPARE(toCatcher, caught);
        rig.send(PointerEvent::leftUp, point);
        rig.controller->catchDrags(false);
        // A catcher left at its larger size would go on covering the screen round the notch after
        // the drag.
        QCOMPARE(catcher.geometry(), resting);
        rig.move(QPointF(960, 5));
        const std::optional<QRect> area = rig.windows.inputAreas.value(&rig.controller->panel());
        QVERIFY(area && area->translated(rig.controller->panel().pos()).contains(QPoint(960, 5)));
    }

    void editingDimsTheScreenAndHoldsAfter()
    {
        IslandRig rig;
        rig.state.setPane(Pane::calendar);
        // Editing opens the closed island and shows Home whatever pane is set: the pane is
        // Calendar here, yet the active one is Home.
        rig.state.beginEditing();
        QVERIFY(rig.state.isOpen() && rig.state.editing());
        QCOMPARE(rig.state.activePane(), Pane::home);
        EditBackdrop* backdrop = rig.controller->backdrop();
        QVERIFY(backdrop && backdrop->isVisible());
        QCOMPARE(backdrop->geometry(), QRect(0, 0, 1920, 1080));
        // The backdrop's fade runs on frames and the hold after editing on the clock, so the two
        // are advanced apart from each other.
        rig.frames.advance(0.3);
        QCOMPARE(backdrop->opacity(), 1.0);
        // The backdrop covers x 0...1920. A click on it leaves editing on, while one at x 2500,
        // past the screen, ends it and still leaves the island open.
        rig.click(QPointF(300, 700));
        QVERIFY(rig.state.editing());
        rig.click(QPointF(2500, 700));
        QVERIFY(!rig.state.editing());
        QVERIFY(rig.state.isOpen());
        // Ending the edit starts a hold. The pointer leaves at once, yet the island is open after
        // 0.5 s. After 0.6 s another move off the island starts the usual delay, and 0.18 s later
        // it is closed.
        rig.move(farAway);
        rig.time.advance(0.5);
        QVERIFY(rig.state.isOpen());
        rig.frames.advance(0.3);
        QVERIFY(!backdrop->isVisible());
        rig.time.advance(0.1);
        rig.move(QPointF(950, 600));
        rig.time.advance(0.18);
        QVERIFY(!rig.state.isOpen());
    }

    // Distances add up within a gesture: 20 is too little, 20 + 20 opens. The 200 back in the same
    // gesture does nothing, because a gesture acts once, so closing takes a new began and again 20
    // + 20.
    void verticalSwipesOpenOnceAndClose()
    {
        IslandRig rig;
        rig.input.at = onNotch;
        scroll(rig, 0, 20, ScrollPhase::began);
        QVERIFY(!rig.state.isOpen());
        scroll(rig, 0, 20, ScrollPhase::changed);
        QVERIFY(rig.state.isOpen());
        scroll(rig, 0, -200, ScrollPhase::changed);
        QVERIFY(rig.state.isOpen());
        scroll(rig, 0, -20, ScrollPhase::began);
        scroll(rig, 0, -20, ScrollPhase::changed);
        QVERIFY(!rig.state.isOpen());
    }

    void swipesThatDoNothing()
    {
        IslandRig rig;
        rig.input.at = onNotch;
        // Forty down would be enough to open, but with as much sideways the swipe counts as
        // neither direction.
        scroll(rig, 40, 40, ScrollPhase::began);
        QVERIFY(!rig.state.isOpen());
        // Momentum is what the trackpad sends after the fingers have left it, so 50 of it opens
        // nothing.
        scroll(rig, 0, 50, ScrollPhase::momentum);
        QVERIFY(!rig.state.isOpen());
        rig.config.setGestures(false);
        scroll(rig, 0, 50, ScrollPhase::began);
        QVERIFY(!rig.state.isOpen());
        rig.config.setGestures(true);
        // On the clipboard pane a swipe up does not close the island, even at 50 in one step.
        rig.controller->show(Pane::clipboard);
        rig.input.at = QPointF(960, 50);
        scroll(rig, 0, -50, ScrollPhase::began);
        QVERIFY(rig.state.isOpen());
    }

    // A sideways swipe skips tracks where the island lets it, with a tick of the trackpad.
    void sidewaysSwipesSkipTracks_data()
    {
        QTest::addColumn<bool>("track");
        QTest::addColumn<std::optional<Pane>>("open");
        QTest::addColumn<double>("dx");
        QTest::addColumn<QString>("command");
        // The distance is sent in two halves that add up: 22.5 + 22.5 = 45 passes the limit of 44,
        // 22 + 22 = 44 does not. An empty command means that nothing may be sent.
        QTest::newRow("closed, to the left: next") << true << std::optional<Pane>() << -45.0 << "send 4";
        QTest::newRow("closed, to the right: previous") << true << std::optional<Pane>() << 45.0 << "send 5";
        QTest::newRow("not past 44 points") << true << std::optional<Pane>() << -44.0 << "";
        QTest::newRow("no track") << false << std::optional<Pane>() << -45.0 << "";
        QTest::newRow("open on Music") << true << std::optional(Pane::music) << -45.0 << "send 4";
        QTest::newRow("open on Home") << true << std::optional(Pane::home) << -45.0 << "send 4";
        QTest::newRow("open on Tray") << true << std::optional(Pane::tray) << -45.0 << "";
    }
    void sidewaysSwipesSkipTracks()
    {
        QFETCH(bool, track);
        QFETCH(std::optional<Pane>, open);
        QFETCH(double, dx);
        QFETCH(QString, command);
        QTemporaryDir dir;
        // Tells the fake adapter where to write what it is asked to do. A child process gets the
        // environment as it stands when it starts, so this comes before the adapter is set.
        qputenv("FAKE_ADAPTER_LOG", dir.filePath("log").toLocal8Bit());
        Media::shared().setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/fakeAdapter");
        IslandRig rig;
        Media::shared().setShowcase(track ? std::optional(playingTrack("Song", "Band")) : std::nullopt, {}, {});
        rig.input.at = onNotch;
        // An open island is swiped at y 50, which lies inside it but below the closed island's hit
        // area.
        if (open) {
            rig.controller->show(*open);
            rig.input.at = QPointF(960, 50);
        }
        // Opening plays a haptic of its own, which would otherwise mix with what the swipe plays.
        rig.haptics.played.clear();
        scroll(rig, dx / 2, 0, ScrollPhase::began);
        scroll(rig, dx / 2, 0, ScrollPhase::changed);
        QCOMPARE(rig.haptics.played.count(HapticPattern::levelChange), command.isEmpty() ? 0 : 1);
        if (!command.isEmpty()) {
            const auto log = [&dir] {
                QFile file(dir.filePath("log"));
                return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
            };
            // The adapter is a separate process and writes its log in its own time, so the file is
            // polled. A file that is not there yet reads as empty, which keeps the polling going
            // instead of failing.
            QTRY_COMPARE(log(), command.toUtf8());
        }
    }

    // Opening asks the player for a snapshot, at most one in 1.2 s.
    void openingTakesASnapshot()
    {
        Media::shared().setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/fakeAdapter");
        IslandRig rig;
        // Moves the rig's clock well past the 1.2 s limit, so that a snapshot taken by an earlier
        // opening cannot hold this one back.
        rig.time.advance(60);
        rig.move(farAway);
        rig.move(onNotch);
        // The request is queued on opening, and advancing by 0 lets it run.
        rig.time.advance(0);
        QVERIFY(Media::shared().snapshotRunning());
        // The snapshot runs in a real process, so this waits in real time while the rig's clock
        // stands still.
        QVERIFY(QTest::qWaitFor([] { return !Media::shared().snapshotRunning(); }));
        rig.move(farAway);
        // One second is longer than the 0.18 s to close and shorter than the 1.2 s between
        // snapshots: the island opens a second time, but no new snapshot starts.
        rig.time.advance(1);
        QVERIFY(!rig.state.isOpen());
        rig.move(onNotch);
        QVERIFY(rig.state.isOpen());
        rig.time.advance(0);
        QVERIFY(!Media::shared().snapshotRunning());
    }

    // Wheel notches add up like a swipe: about three in quick succession open or close the
    // island, one alone does nothing, a pause ends the gesture, and a gesture acts once.
    void wheelNotchesAddUp_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QList<int>>("notches");
        QTest::addColumn<QList<double>>("gaps");
        QTest::addColumn<bool>("openAfter");

        // The gaps are the seconds before each notch, and the first, 5, makes sure that a gesture
        // begins there. The limit of a pause lies between two rows: 0.29 still adds the third
        // notch and opens, 0.3 starts again from one notch and does not.
        QTest::newRow("one notch") << false << QList<int>{1} << QList<double>{5} << false;
        QTest::newRow("two notches") << false << QList<int>{1, 1} << QList<double>{5, 0.05} << false;
        QTest::newRow("three notches") << false << QList<int>{1, 1, 1} << QList<double>{5, 0.05, 0.29} << true;
        QTest::newRow("three with a pause") << false << QList<int>{1, 1, 1} << QList<double>{5, 0.05, 0.3} << false;
        QTest::newRow("three towards the user") << false << QList<int>{-1, -1, -1} << QList<double>{5, 0.05, 0.05}
                                                << false;
        QTest::newRow("one notch on the open island") << true << QList<int>{-1} << QList<double>{5} << true;
        QTest::newRow("three close it") << true << QList<int>{-1, -1, -1} << QList<double>{5, 0.05, 0.05} << false;
        // Three notches open the island and use up the gesture, so the four back, which would be
        // enough to close it, do nothing until there is a pause.
        QTest::newRow("rolling back in one gesture") << false << QList<int>{1, 1, 1, -1, -1, -1, -1}
                                                     << QList<double>{5, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05} << true;
    }
    void wheelNotchesAddUp()
    {
        QFETCH(bool, open);
        QFETCH(QList<int>, notches);
        QFETCH(QList<double>, gaps);
        QFETCH(bool, openAfter);
        IslandRig rig;
        if (open)
            rig.controller->show(Pane::home);
        // This point is on the island whether it is closed or open, so it serves both kinds of
        // row.
        rig.input.at = onNotch;
        for (qsizetype i = 0; i < notches.size(); ++i)
            wheel(rig, notches[i], gaps[i]);
        QCOMPARE(rig.state.isOpen(), openAfter);
    }

    // Over a Home row wider than its room the wheel scrolls the row sideways: notches towards the
    // user must not add up to a swipe that closes the island under the pointer. A trackpad's
    // swipe up still closes it.
    void wheelOverAWideHomeRowScrollsIt()
    {
        IslandRig rig;
        rig.config.setWidgets({Widget::player, Widget::pulse, Widget::week, Widget::timer, Widget::tasks,
                               Widget::notes, Widget::volume, Widget::shortcuts, Widget::clips, Widget::tray});
        // The rule holds only for a row too wide for its room. If widgets get narrower or the room
        // grows, this fails first and tells that the test needs more of them.
        QVERIFY(HomeLayout::width(rig.state.homeWidgets()) > rig.state.maxContent());
        rig.controller->show(Pane::home);
        rig.input.at = QPointF(960, 50);
        // Five notches, where three in quick succession close an island with nothing to scroll.
        for (double gap : {5.0, 0.05, 0.05, 0.05, 0.05})
            wheel(rig, -1, gap);
        QVERIFY(rig.state.isOpen());
        scroll(rig, 0, -20, ScrollPhase::began);
        scroll(rig, 0, -20, ScrollPhase::changed);
        QVERIFY(!rig.state.isOpen());
    }

    // The same over a tray strip holding more files than it shows; over a strip that holds them
    // all, notches towards the user close the tray as a swipe does.
    void wheelOverALongTrayStripScrollsIt_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("openAfter");
        QTest::newRow("more than fit") << 14 << true;
        QTest::newRow("all fit") << 2 << false;
    }
    void wheelOverALongTrayStripScrollsIt()
    {
        QFETCH(int, files);
        QFETCH(bool, openAfter);
        QTemporaryDir dir;
        QList<QUrl> urls;
        for (int i = 0; i < files; ++i) {
            QFile file(dir.filePath(QString("file %1.txt").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            urls.append(QUrl::fromLocalFile(file.fileName()));
        }
        // Without a maker installed the panel has no real sections, and this test needs the true
        // tray with its strip.
        SectionViews::install(SectionMaker::make);
        Shelf::shared().clear();
        Shelf::shared().add(urls);
        {
            // The inner block ends the rig, and with it the panel and its views, before the shelf
            // is emptied and the section maker is taken away.
            IslandRig rig;
            rig.controller->show(Pane::tray);
            rig.controller->panel().show();
            // Two seconds of frames let the opening finish, so the strip has its final width when
            // it is measured.
            rig.frames.advance(2);
            QScrollArea* strip = trayStrip(rig.controller->panel());
            QVERIFY(strip);
            // Checks the premise with the same flag as the result: a scroll bar with room to move
            // means that files are hidden, and exactly then the wheel must leave the island open.
            QCOMPARE(strip->horizontalScrollBar()->maximum() > 0, openAfter);
            rig.input.at = QPointF(strip->mapToGlobal(strip->rect().center()));
            for (double gap : {5.0, 0.05, 0.05, 0.05, 0.05})
                wheel(rig, -1, gap);
            QCOMPARE(rig.state.isOpen(), openAfter);
        }
        // The shelf and the installed maker are shared by the whole run, so both are put back to
        // empty.
        Shelf::shared().clear();
        SectionViews::install({});
    }

    // What a gesture gathered off the island does not carry into the next one.
    void aNewGestureStartsFromNothing()
    {
        // Thirty on the island and thirty more would pass the 40 that opens it in
        // verticalSwipesOpenOnceAndClose. The began sent while the pointer is away drops the first
        // thirty, so the last step stands nearly alone and falls short.
        IslandRig rig;
        rig.input.at = onNotch;
        scroll(rig, 0, 30, ScrollPhase::began);
        rig.input.at = farAway;
        scroll(rig, 0, 2, ScrollPhase::began);
        rig.input.at = onNotch;
        scroll(rig, 0, 30, ScrollPhase::changed);
        QVERIFY(!rig.state.isOpen());
    }

    void calendarStepsWeeks()
    {
        IslandRig rig;
        rig.controller->show(Pane::calendar);
        // The left part of the open calendar, where scrolling moves monthOffset by one instead of
        // closing the island.
        rig.input.at = QPointF(700, 60);
        scroll(rig, 0, -20, ScrollPhase::began);
        scroll(rig, 0, -20, ScrollPhase::changed);
        // Far more than a step needs, but in the same gesture, so the offset stays at 1.
        scroll(rig, 0, -200, ScrollPhase::changed);
        QCOMPARE(rig.state.monthOffset(), 1);
        // One notch is enough here, unlike the three that open or close the island, and rolling
        // away from the user goes back by one.
        wheel(rig, 1, 5);
        QCOMPARE(rig.state.monthOffset(), 0);
        rig.time.advance(0.1);
        // Just 0.1 s after the last step this notch is ignored. The next comes 0.15 s later, 0.25
        // s after that step, and counts. The rig's clock is advanced by the same time that the
        // event reports.
        wheel(rig, 1, 0.1);
        QCOMPARE(rig.state.monthOffset(), 0);
        rig.time.advance(0.15);
        wheel(rig, 1, 0.15);
        QCOMPARE(rig.state.monthOffset(), -1);
        // Past the part of the calendar that steps: the same notch changes nothing here, and alone
        // it does not close the island either.
        rig.input.at = QPointF(931, 60);
        rig.time.advance(1);
        wheel(rig, 1, 1);
        QCOMPARE(rig.state.monthOffset(), -1);
        QVERIFY(rig.state.isOpen());
    }

    void dragOverTheNotchOpensInDropMode()
    {
        IslandRig rig;
        // A notice keeps hover and clicks from opening the island, but a drag goes first:
        // beginDrop() takes the notice away and opens.
        Activity::shared().show("Saved", "file", QUrl(), false, QString(), QString(), 6);
        rig.input.pressed = Qt::LeftButton;
        rig.controller->beginDrop();
        QVERIFY(rig.state.isOpen() && rig.state.dropping());
        QVERIFY(!Activity::shared().notice());
        QCOMPARE(rig.haptics.played, QList<HapticPattern>{HapticPattern::alignment});
        QVERIFY(rig.controller->surfaceUp());
        // The surface reaches 6 points past the island on the left and right, and not at all above
        // or below.
        QCOMPARE(rig.controller->surface().geometry(), rig.controller->hitRect().adjusted(-6, 0, 6, 0).toRect());
        QCOMPARE(rig.springs, QList<double>{stepOf(NotchController::openCurve(MotionSpeed::normal))});

        // At the same x the zone changes with the height: y 50 and y 150 on the right side fall
        // into different zones.
        rig.controller->surface().onMove(QPointF(1300, 50));
        QCOMPARE(rig.state.dropZone(), DropZone::airDrop);
        rig.controller->surface().onMove(QPointF(1300, 150));
        QCOMPARE(rig.state.dropZone(), DropZone::convert);
        QVERIFY(rig.controller->surface().onDrop({QUrl::fromLocalFile("/tmp/a.txt")}, QPointF(700, 100)));
        QVERIFY(!rig.state.dropping());
        QVERIFY(rig.state.isOpen());
        QVERIFY(!rig.controller->surfaceUp());
        // No time has passed on the rig's clock since the drop, so the whole hold of 1.2 s is
        // still left.
        QCOMPARE(Clock::secondsUntil(rig.state.holdUntil), 1.2);
    }

    // The catcher and the surface look at what a drag carries before they take it: local files
    // or an image they can save, never text or web links alone. They judge another program's
    // drag by the types it announced and the URLs the drag watch read, never asking its source:
    // a drag whose list is not read yet is taken in, and told of once the list shows files.
    void dragWindowsTakeOnlyFiles_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("takenIn");
        QTest::addColumn<bool>("files");
        const QStringList list{"text/uri-list"};
        const QUrl local = QUrl::fromLocalFile("/tmp/b.txt");
        // The two flags differ in one row only. takenIn is whether the window accepts the drag,
        // files is whether the island is told of it; a list not read yet is accepted, since
        // refusing it could lose files, but nothing is announced.
        QTest::newRow("a local file") << list << QList<QUrl>{local} << true << true;
        QTest::newRow("an image") << QStringList{"image/png"} << QList<QUrl>() << true << true;
        QTest::newRow("a web link") << list << QList<QUrl>{QUrl("https://example.org/a.png")} << false << false;
        QTest::newRow("text") << QStringList{"text/plain"} << QList<QUrl>() << false << false;
        QTest::newRow("a list not read yet") << list << QList<QUrl>() << true << false;
    }
    void dragWindowsTakeOnlyFiles()
    {
        QFETCH(QStringList, types);
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, takenIn);
        QFETCH(bool, files);
        ForeignDrag data(types);
        IslandRig rig;
        rig.input.pressed = Qt::LeftButton;
        // Stands for what the drag watch has read of the list so far; an empty list beside the uri
        // type means that it has read nothing yet.
        rig.input.urls = urls;
        QDragEnterEvent overCatcher(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rig.controller->catcher(), &overCatcher);
        QCOMPARE(overCatcher.isAccepted(), takenIn);
        QCOMPARE(rig.state.dropping(), files);

        // In the rows without known files the catcher has not begun a drop, so it is begun here by
        // hand to give the surface its turn with the same drag.
        rig.controller->beginDrop();
        QDragEnterEvent overSurface(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rig.controller->surface(), &overSurface);
        QCOMPARE(overSurface.isAccepted(), takenIn);
        QCOMPARE(rig.state.dropHover, files);
        // Counts how often the drag's own data was asked for. Zero after both windows shows that
        // they decided by the types and the watch's URLs alone.
        QCOMPARE(data.asked, 0);
    }

    void aDragIsToldOfOnceTheWatchHasReadItsFiles()
    {
        ForeignDrag data({"text/uri-list"});
        IslandRig rig;
        rig.input.pressed = Qt::LeftButton;
        // The entry is accepted on the type alone. Refusing it here would be too early, since the
        // list may turn out to hold files.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rig.controller->catcher(), &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(!rig.state.dropping());
        rig.input.urls = {QUrl::fromLocalFile("/tmp/b.txt")};
        // The files are known now, but the window has no signal for that: the next move of the
        // drag makes it look again and begin the drop.
        QDragMoveEvent move(QPoint(6, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rig.controller->catcher(), &move);
        QVERIFY(move.isAccepted());
        QVERIFY(rig.state.dropping());
        QCOMPARE(data.asked, 0);
    }

    // A drop whose list of files was cut short says so by a notice, which shows under the closed
    // island: the island closes once the files that arrived were taken, whichever window took
    // the drop. A whole list leaves it open on the tray.
    void aDropCutShortClosesToShowItsNotice_data()
    {
        QTest::addColumn<bool>("onSurface");
        QTest::addColumn<bool>("cut");
        QTest::newRow("on the surface, cut short") << true << true;
        QTest::newRow("on the catcher, cut short") << false << true;
        QTest::newRow("on the surface, whole") << true << false;
    }
    void aDropCutShortClosesToShowItsNotice()
    {
        QFETCH(bool, onSurface);
        QFETCH(bool, cut);
        ForeignDrag data({"text/uri-list"});
        IslandRig rig;
        // A notice left by an earlier test would be mistaken for the one about the cut list.
        Activity::shared().dismissNotice();
        rig.input.urls = {QUrl::fromLocalFile("/tmp/a.txt")};
        rig.input.list = cut ? GlobalInput::DragList::cut : GlobalInput::DragList::whole;
        rig.input.at = QPointF(1300, 50);
        rig.controller->beginDrop();
        // The cast gives both sides of the choice one type; the two windows are different classes
        // with QWidget in common.
        QWidget* window = onSurface ? static_cast<QWidget*>(&rig.controller->surface()) : &rig.controller->catcher();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(rig.state.isOpen(), !cut);
        // The tray is the active pane even when the island has closed, so opening it again shows
        // the files that did arrive.
        QCOMPARE(rig.state.activePane(), Pane::tray);
        const auto& notice = Activity::shared().notice();
        QCOMPARE(notice ? notice->title : QString(), cut ? QString("Not all the dragged files arrived") : QString());
        Activity::shared().dismissNotice();
        // The dropped file went to the shared shelf, which later tests would otherwise find
        // filled.
        Shelf::shared().clear();
    }

    void aDropEndedWithThePointerAwayClosesAfterItsHold()
    {
        IslandRig rig;
        rig.controller->beginDrop();
        // The drop lands as the pointer already rests outside; no move follows.
        rig.input.at = QPointF(300, 900);
        QVERIFY(rig.controller->surface().onDrop({QUrl::fromLocalFile("/tmp/a.txt")}, QPointF(700, 100)));
        // The hold of 1.2 s and the 0.18 s of leaving add up to 1.38 s, so the island is open at
        // 1.3 and closed at 1.4. The clock alone has to bring this about, as no pointer event
        // comes.
        rig.time.advance(1.3);
        QVERIFY(rig.state.isOpen());
        rig.time.advance(0.1);
        QVERIFY(!rig.state.isOpen());
    }

    void dragOntoTheOpenTrayHighlightsIt()
    {
        IslandRig rig;
        rig.controller->show(Pane::tray);
        // With the tray already open there is nothing to choose between, so the island does not go
        // into drop mode: no zones, just the surface above it and a highlight while the drag is
        // over it.
        rig.controller->beginDrop();
        QVERIFY(!rig.state.dropping());
        QVERIFY(rig.controller->surfaceUp());
        rig.controller->surface().onMove(QPointF(1300, 50));
        QVERIFY(rig.state.trayHot());
        QVERIFY(!rig.state.dropZone());
        // Taking the surface away has to clear the highlight too, since no further move or exit
        // will come to do it.
        rig.controller->hideSurface();
        QVERIFY(!rig.state.trayHot());
    }

    // The drag leaves the surface and the button goes up far away. The island waits 0.35 s before
    // it gives up: open at 0.34, closed 0.01 later.
    void releasedElsewhereCloses()
    {
        IslandRig rig;
        rig.input.pressed = Qt::LeftButton;
        rig.controller->beginDrop();
        rig.controller->surface().onExit();
        rig.send(PointerEvent::leftUp, QPointF(300, 700));
        rig.time.advance(0.34);
        QVERIFY(rig.state.isOpen());
        rig.time.advance(0.01);
        QVERIFY(!rig.state.isOpen());
    }

    void heldNearTheIslandKeepsWaiting()
    {
        IslandRig rig;
        rig.input.pressed = Qt::LeftButton;
        // Near enough to count as still aiming at the island, though no longer on it.
        rig.input.at = QPointF(1300, 180); // 6 below the open island
        rig.controller->beginDrop();
        rig.controller->surface().onExit();
        // Three times the 0.35 s wait. With the button held and the pointer near, each wait ends
        // in another one instead of closing; moving to y 300 lets the next one close the island.
        rig.time.advance(1.05);
        QVERIFY(rig.state.dropping());
        rig.input.at = QPointF(1300, 300);
        rig.time.advance(0.35);
        QVERIFY(!rig.state.isOpen());
    }

    void cancelledOverTheSurfaceEndsTheDrop()
    {
        IslandRig rig;
        rig.input.pressed = Qt::LeftButton;
        rig.input.at = QPointF(1000, 100);
        rig.controller->beginDrop();
        rig.controller->surface().onMove(rig.input.at);
        // The button is up, but no release, exit or drop is sent, as when a drag is cancelled by a
        // key. The surface has to find out by itself: it is still there after 0.4 s and gone by
        // 0.6 s.
        rig.input.pressed = {};
        rig.time.advance(0.4);
        QVERIFY(rig.controller->surfaceUp());
        rig.time.advance(0.2);
        QVERIFY(!rig.controller->surfaceUp());
        QVERIFY(rig.state.dropping());
        // Drop mode outlasts the surface and ends after a further wait of 0.35 s. The island stays
        // open because the pointer, at (1000, 100), rests on it.
        rig.time.advance(0.35);
        QVERIFY(!rig.state.dropping());
        QVERIFY(rig.state.isOpen());
    }

    void fullscreenWindowHidesTheIsland()
    {
        IslandRig rig;
        QVERIFY(rig.controller->panel().isVisible());
        // The first argument says whether there is a compositor, the second is the full screen
        // window's frame. With the setting off such a window changes nothing.
        rig.windows.change(true, QRect(0, 0, 1920, 1080));
        QVERIFY(rig.controller->panel().isVisible());
        // Takes effect at once on a window that is already full screen, and hides the catcher too,
        // which would otherwise still take drags over it.
        rig.config.setHideInFullscreen(true);
        QVERIFY(!rig.controller->panel().isVisible());
        QVERIFY(!rig.controller->catcher().isVisible());
        // This window fills the next screen, starting at x 1920, so the island on the first one
        // comes back.
        rig.windows.change(true, QRect(1920, 0, 1280, 800));
        QVERIFY(rig.controller->panel().isVisible());
        QVERIFY(rig.windows.sticky.contains(&rig.controller->panel()));
    }

    void withoutCompositorOnlyTheIslandShows()
    {
        IslandRig rig;
        // In Qt an empty mask means no mask: the whole window is kept, and its transparent parts
        // are left to the compositor.
        QVERIFY(rig.controller->panel().mask().isEmpty());
        rig.windows.change(false, std::nullopt);
        const QRect island = rig.controller->panel().mask().boundingRect();
        // Without one, the mask has to follow the closed island, which is about 160 points wide.
        // The range leaves room for its rounded shape in whole pixels.
        QVERIFY(island.width() >= 155 && island.width() <= 161);
        // The mask is in the panel's coordinates; the panel hangs round the anchor.
        QVERIFY(qAbs(island.center().x() + rig.controller->panel().x() - 960) <= 1);
        rig.windows.change(true, std::nullopt);
        QVERIFY(rig.controller->panel().mask().isEmpty());
    }

    // Without a compositor the window keeps only what its mask covers: the gallery under the
    // island, its Done button and a card carried off it are kept wherever they go.
    void withoutCompositorEditingKeepsTheGallery()
    {
        SectionViews::install(SectionMaker::make);
        {
            IslandRig rig;
            rig.config.setWidgets({Widget::player});
            rig.windows.change(false, std::nullopt);
            rig.state.beginEditing();
            // Lets the opening and the gallery's own animation finish, so that the mask is tested
            // in its final state.
            rig.frames.advance(2);
            NotchPanel& panel = rig.controller->panel();
            // Puts a screen point into the panel's coordinates, which the mask uses, and tells
            // whether the window keeps that point.
            const auto kept = [&](QPointF global) { return panel.mask().contains(panel.mapFromGlobal(global).toPoint()); };
            auto* gallery = panel.findChild<EditGallery*>();
            QVERIFY(gallery && gallery->isVisible());
            for (const QPoint corner : {QPoint(4, 4), QPoint(gallery->width() - 4, gallery->height() - 4)})
                QVERIFY(kept(gallery->mapToGlobal(corner)));
            // Found as the last pill button in the gallery, so one added after it would be taken
            // for it and break the clicks below.
            auto* done = gallery->findChildren<PillButton*>().last();
            QVERIFY(kept(done->mapToGlobal(done->rect().center())));

            // A card carried to the left of everything, then let go there: it springs back.
            auto* card = gallery->findChild<GalleryCard*>();
            QVERIFY(card);
            const QPointF from = card->mapToGlobal(card->tileRect().center());
            const QPointF aside(from.x() - 400, from.y());
            // The point must be outside the mask beforehand, or finding it inside during the drag
            // would prove nothing.
            QVERIFY(!kept(aside));
            const auto send = [&](QEvent::Type type, QPointF global) {
                // Qt reports the buttons still down after an event, so a release carries none
                // while the press and the moves carry the left one.
                const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
                QMouseEvent event(type, card->mapFromGlobal(global), global, Qt::LeftButton, held, Qt::NoModifier);
                QCoreApplication::sendEvent(card, &event);
            };
            send(QEvent::MouseButtonPress, from);
            send(QEvent::MouseMove, aside);
            QVERIFY(kept(aside));
            send(QEvent::MouseButtonRelease, aside);
            // The mask lets go of the place as soon as the card does; otherwise a patch of the
            // window would stay there.
            QVERIFY(!kept(aside));

            QTest::mouseClick(done, Qt::LeftButton);
            QVERIFY(!rig.state.editing());
            // Runs the gallery's way out to its end. The gallery object is still there afterwards,
            // so its old place can be asked for.
            rig.frames.advance(2);
            QVERIFY(!kept(gallery->mapToGlobal(QPoint(4, 4))));
        }
        SectionViews::install({});
    }

    void layoutMovesWithTheScreen()
    {
        IslandRig rig;
        // An offset origin and a fractional width show how the values are rounded: screenWidth
        // becomes 1920, while the anchor keeps its fraction, 100 + 1920.4 / 2 = 1060.2.
        ScreenDisplay moved = FakeScreens::plain(1, "Main", QRectF(100, 0, 1920.4, 1080));
        moved.available = moved.frame.adjusted(0, 40, 0, 0);
        rig.screens.list = {moved};
        rig.controller->layout();
        QCOMPARE(rig.state.screenWidth(), 1920.0);
        QCOMPARE(rig.state.notch(), QSizeF(0, 34));
        QCOMPARE(rig.controller->anchorX(), 1060.2);
        // The catcher reaches 130 points to each side of the anchor: 1060.2 - 130 = 930.2, which
        // becomes 930, with a width of 260.
        QCOMPARE(rig.controller->catcher().geometry(), QRect(930, 0, 260, 34));
        // No layout() follows, so contains() and hitRect() have to look the screen up themselves
        // and answer with nothing when there is none.
        rig.screens.list = {};
        QVERIFY(!rig.controller->contains(QPointF(0, 0)));
        QVERIFY(rig.controller->hitRect().isNull());
    }
};

// Makes a full application object, which the panel, the catcher and the other widgets need before
// they can be created.
QTEST_MAIN(TestNotchController)
#include "tst_notchController.moc"
