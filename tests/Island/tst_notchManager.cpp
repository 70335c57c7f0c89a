#include "Island/DropCatcher.h"
#include "Island/EditBackdrop.h"
#include "Island/NotchManager.h"
#include "Island/NotchPanel.h"
#include "fakes/IslandRig.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

// Lets the data tables carry a Pane from addColumn() to QFETCH.
Q_DECLARE_METATYPE(Pane)

namespace {

// Two screens side by side, "Left" 1920 × 1080 and "Right" 1280 × 800, and the manager on them.
struct Desk : IslandDesk {
    // Built from members of the base, which exist before this one and outlive it.
    NotchManager manager{config, store, screens, input};

    Desk()
    {
        // The screens have to be listed before start(), so that both islands exist when the
        // constructor ends. The middle of "Left" is x 960, that of "Right" 1920 + 640 = 2560; the
        // pointer tests aim at these points.
        screens.list = {FakeScreens::plain(1, "Left"), FakeScreens::plain(2, "Right", QRectF(1920, 0, 1280, 800))};
        manager.start();
    }
    NotchController& island(int index) { return *manager.controllers().at(index); }
    NotchState& state(int index) { return island(index).state(); }
};

} // namespace

// The islands as a set: one per shown screen, Escape, the section keys, rebuilding, the drag watch.
class TestNotchManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests and sends standard paths to Qt's test locations, away from the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void escape_data()
    {
        QTest::addColumn<bool>("leftOpen");
        QTest::addColumn<Pane>("leftPane");
        QTest::addColumn<bool>("rightOpen");
        QTest::addColumn<Pane>("rightPane");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("swallowed");

        QTest::newRow("all closed") << false << Pane::home << false << Pane::home << false << false;
        QTest::newRow("one open") << true << Pane::music << false << Pane::home << false << true;
        QTest::newRow("both open") << true << Pane::music << true << Pane::calendar << false << true;
        // A terminal that is open on either screen needs Escape for itself, so the key passes and
        // no island closes.
        QTest::newRow("a terminal elsewhere") << true << Pane::home << true << Pane::terminal << false << false;
        // Editing comes before the terminal: the key is taken, and both the editing and the island
        // end.
        QTest::newRow("editing over a terminal") << true << Pane::terminal << false << Pane::home << true << true;
    }
    void escape()
    {
        QFETCH(bool, leftOpen);
        QFETCH(Pane, leftPane);
        QFETCH(bool, rightOpen);
        QFETCH(Pane, rightPane);
        QFETCH(bool, editing);
        QFETCH(bool, swallowed);
        Desk desk;
        if (leftOpen)
            desk.island(0).show(leftPane);
        if (rightOpen)
            desk.island(1).show(rightPane);
        if (editing)
            desk.state(0).beginEditing();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key arrives at the left island's window in every row, so in the terminal row it
        // comes from the other screen.
        QWindow* window = desk.island(0).panel().windowHandle();
        QCOMPARE(desk.manager.eventFilter(window, &key), swallowed);
        // One swallowed Escape closes both islands; one that passes leaves them as they were.
        QCOMPARE(desk.state(0).isOpen(), leftOpen && !swallowed);
        QCOMPARE(desk.state(1).isOpen(), rightOpen && !swallowed);
        // Reads as: if the key was swallowed, editing is over.
        QVERIFY(!desk.state(0).editing() || !swallowed);
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QVERIFY(!desk.manager.eventFilter(window, &other));
    }

    void sectionKeys()
    {
        Desk desk;
        // The point lies on "Right" (x 1920...3200), so the section keys act on that island.
        desk.input.at = QPointF(2500, 400);
        desk.manager.toggle(Pane::music);
        QVERIFY(desk.state(1).isOpen() && !desk.state(0).isOpen());
        QCOMPARE(desk.state(1).pane(), Pane::music);
        // The key of another section switches the open island to it; the key of the section
        // already shown closes it.
        desk.manager.toggle(Pane::calendar);
        QCOMPARE(desk.state(1).pane(), Pane::calendar);
        // Switching by key holds the island open for 2.5 seconds from now. No time is advanced
        // between the toggle and this check, so the full span is left.
        QCOMPARE(Clock::secondsUntil(desk.state(1).holdUntil), 2.5);
        desk.manager.toggle(Pane::calendar);
        QVERIFY(!desk.state(1).isOpen());

        desk.config.setShowMusic(false);
        desk.manager.toggle(Pane::music);
        QVERIFY(!desk.state(1).isOpen());
        // With the strip on, the Clipboard key goes to the strip, not to an island.
        QSignalSpy strip(&desk.manager, &NotchManager::clipStripToggled);
        desk.config.setClipStrip(true);
        desk.manager.toggle(Pane::clipboard);
        QVERIFY(!desk.state(1).isOpen());
        QCOMPARE(strip.size(), 1);
        // The section's own switch is checked before the strip: with the Clipboard section off,
        // the key does not reach the strip and the count stays at 1.
        desk.config.setShowClipboard(false);
        desk.manager.toggle(Pane::clipboard);
        QCOMPARE(strip.size(), 1);
        desk.config.setShowClipboard(true);

        // The pointer is still over "Right", which now has no island, so toggle() and edit() fall
        // back to the one that is left.
        desk.config.setHiddenDisplays({"Right"});
        desk.time.advance(0);
        desk.manager.toggle(Pane::tray);
        QCOMPARE(desk.manager.controllers().size(), 1);
        QVERIFY(desk.state(0).isOpen());
        desk.manager.edit();
        QVERIFY(desk.state(0).editing());
    }

    void rebuildKeepsSurvivingIslands()
    {
        Desk desk;
        desk.island(0).show(Pane::calendar);
        NotchController* left = &desk.island(0);
        // The argument is built before the call, so list[0] is still "Left". The new screen comes
        // first in this list, yet its island goes to the end: surviving islands keep their places,
        // and "Right" takes over its new width.
        desk.screens.change({FakeScreens::plain(3, "Projector", QRectF(-1024, 0, 1024, 768)), desk.screens.list[0],
                             FakeScreens::plain(2, "Right", QRectF(1920, 0, 2560, 1440))});
        QCOMPARE(desk.manager.controllers().size(), 3);
        QCOMPARE(&desk.island(0), left);
        QVERIFY(desk.state(0).isOpen());
        QCOMPARE(desk.island(1).displayID(), 2u);
        QCOMPARE(desk.state(1).screenWidth(), 2560.0);
        QCOMPARE(desk.island(2).displayID(), 3u);
        QVERIFY(!desk.state(2).isOpen());
    }

    // The settings command of any island, also one added by a rebuild, reaches the manager once.
    void settingsCommandReachesTheManager()
    {
        Desk desk;
        QSignalSpy requested(&desk.manager, &NotchManager::settingsRequested);
        // Opening and closing first shows that this adds no second connection, which would make
        // one command count twice.
        desk.island(0).show(Pane::home);
        desk.state(0).close();
        desk.state(0).openSettings();
        QCOMPARE(requested.size(), 1);
        // "Right" goes and "Projector" comes, so index 1 is now an island made by the rebuild.
        desk.screens.change({desk.screens.list[0], FakeScreens::plain(3, "Projector", QRectF(1920, 0, 1024, 768))});
        desk.state(1).openSettings();
        QCOMPARE(requested.size(), 2);
    }

    void hiddenScreensFollowTheSetting()
    {
        Desk desk;
        desk.island(1).show(Pane::home);
        desk.config.setHiddenDisplays({"Right"});
        // The setting alone changes nothing yet; the rebuild waits for the next turn of the clock.
        QCOMPARE(desk.manager.controllers().size(), 2);
        desk.time.advance(0);
        QCOMPARE(desk.manager.controllers().size(), 1);
        QCOMPARE(desk.island(0).displayID(), 1u);
        desk.config.setHiddenDisplays({});
        desk.time.advance(0);
        QCOMPARE(desk.manager.controllers().size(), 2);
        // The island was open when its screen was hidden. It comes back closed, as a new one.
        QVERIFY(!desk.state(1).isOpen());
    }

    // A screen that goes while its widgets are edited takes its dimmed backdrop with it.
    void removedIslandTakesItsBackdrop()
    {
        Desk desk;
        desk.state(1).beginEditing();
        // The guarded pointer turns null when the backdrop is destroyed, so the last check needs
        // no access to the removed island.
        QPointer<EditBackdrop> backdrop = desk.island(1).backdrop();
        QVERIFY(backdrop && backdrop->isVisible());
        desk.screens.change({desk.screens.list[0]});
        QVERIFY(!backdrop);
    }

    void pointerEventsReachEveryIsland()
    {
        Desk desk;
        desk.input.send(PointerEvent::moved, QPointF(960, 5));
        QVERIFY(desk.state(0).isOpen());
        desk.input.send(PointerEvent::moved, QPointF(2560, 5));
        QVERIFY(desk.state(1).isOpen());
        // "Left" opened at once, but closes with a delay after the pointer has moved away; 0.2
        // seconds are enough for it.
        desk.time.advance(0.2);
        QVERIFY(!desk.state(0).isOpen());
    }

    void dragWatch_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("leftOver");
        QTest::addColumn<bool>("drop");

        // The closed island's wake zone is x 880...1040, y 0...24; enlarged 40 and 14.
        const QStringList files{"text/uri-list", "text/plain"};
        const QList<QUrl> file{QUrl::fromLocalFile("/tmp/report.txt")};
        // Enlarged, the zone spans x 840...1080 and reaches down to y 38. This point is one unit
        // inside both limits; the next two rows are one unit outside one of them.
        QTest::newRow("files near the notch") << files << file << QPointF(841, 37) << false << true;
        QTest::newRow("files beside the zone") << files << file << QPointF(839, 20) << false << false;
        QTest::newRow("files below the zone") << files << file << QPointF(960, 39) << false << false;
        // The types are the same as for files, so the addresses themselves decide: only local
        // files count.
        QTest::newRow("web links") << files << QList<QUrl>{QUrl("https://example.org/")} << QPointF(960, 5) << false
                                   << false;
        QTest::newRow("list not read yet") << files << QList<QUrl>() << QPointF(960, 5) << false << false;
        // An image needs no file list; its type is enough.
        QTest::newRow("an image") << QStringList{"image/png"} << QList<QUrl>() << QPointF(960, 5) << false << true;
        QTest::newRow("text only") << QStringList{"text/plain"} << QList<QUrl>() << QPointF(960, 5) << false << false;
        QTest::newRow("types not known yet") << QStringList() << QList<QUrl>() << QPointF(960, 5) << false << false;
        QTest::newRow("an earlier drag's data") << files << file << QPointF(960, 5) << true << false;
    }
    void dragWatch()
    {
        QFETCH(QStringList, types);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QPointF, point);
        QFETCH(bool, leftOver);
        QFETCH(bool, drop);
        Desk desk;
        // Both branches end with the button down and the same data present. The order of press and
        // startDrag() is what tells an old drag from a new one.
        if (leftOver) {
            // A drag that ended before this press left its data behind.
            desk.input.startDrag(point, types, urls);
            desk.input.send(PointerEvent::leftUp, point);
            desk.input.send(PointerEvent::leftDown, point);
        } else {
            desk.input.send(PointerEvent::leftDown, point);
            desk.input.startDrag(point, types, urls);
        }
        desk.time.advance(0.12);
        QCOMPARE(desk.state(0).dropping(), drop);
        QVERIFY(!desk.state(1).dropping());
    }

    // The catchers beside the notches take the pointer only from a drag's start to the release:
    // a click or a press held without a drag goes to the windows below.
    void catchersWaitForADrag()
    {
        Desk desk;
        // Not the opposite of catching(): if the two catchers disagree, both checks fail.
        const auto through = [&] {
            return desk.island(0).catcher().passesThrough() && desk.island(1).catcher().passesThrough();
        };
        const auto catching = [&] {
            return !desk.island(0).catcher().passesThrough() && !desk.island(1).catcher().passesThrough();
        };
        QVERIFY(through());
        // The press is 5 units beside the enlarged zone. Moving with the button down is no drag as
        // long as startDrag() has not run, however long it lasts.
        desk.input.send(PointerEvent::leftDown, QPointF(835, 20));
        desk.input.send(PointerEvent::leftDragged, QPointF(836, 20));
        desk.time.advance(0.5);
        QVERIFY(through());
        desk.input.send(PointerEvent::leftUp, QPointF(836, 20));

        desk.input.send(PointerEvent::leftDown, QPointF(300, 600));
        // Plain text would not be accepted as a drop, and the drag starts far from both notches,
        // yet both catchers take the pointer.
        desk.input.startDrag(QPointF(310, 600), {"text/plain"});
        desk.input.send(PointerEvent::leftDragged, QPointF(320, 590));
        QVERIFY(catching());
        desk.input.send(PointerEvent::leftUp, QPointF(835, 20));
        QVERIFY(through());
        desk.time.advance(0.5);
        QVERIFY(through());
    }

    void dragIntoTheOpenIsland()
    {
        Desk desk;
        desk.island(0).show(Pane::music);
        // The point is outside the closed island's enlarged zone (x up to 1080, y up to 38), so it
        // is the open island's larger area that accepts the files.
        desk.input.startDrag(QPointF(1100, 100), {"text/uri-list"}, {QUrl::fromLocalFile("/tmp/report.txt")});
        desk.input.send(PointerEvent::leftDragged, QPointF(1100, 100));
        QVERIFY(desk.state(0).dropping());
    }
};

// The test class is declared in this source file, so moc's output has to be included after it.
QTEST_MAIN(TestNotchManager)
#include "tst_notchManager.moc"
