#include "Platform/Linux/X11Reply.h"
#include "fakes/Render.h"
#include "helpers/IslandProgram.h"
#include "helpers/XcbPeer.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

using namespace IslandProgram;

xcb_connection_t* connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

qint64 ownerOf(xcb_window_t window) { return windowOwner(connection(), window); }

// Whether the window that would take the pointer at `point` is one of `program`'s: the X server
// goes by the windows' input areas, which the island sets the moment it opens or closes, where
// its picture follows only as it moves.
bool takesThePointer(const QProcess& program, QPoint point)
{
    xcb_connection_t* c = connection();
    const X11Reply<xcb_translate_coordinates_reply_t> top(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, root(), root(), int16_t(point.x()), int16_t(point.y())), nullptr));
    return top && top->child != XCB_NONE && ownerOf(top->child) == program.processId();
}

// Whether a window of `program`'s shows with its top left corner at `corner`, as a menu opened
// there does.
bool windowAt(const QProcess& program, QPoint corner)
{
    for (const MappedWindow& window : mappedChildren(connection(), root()))
        if (QPoint(window.x, window.y) == corner && ownerOf(window.id) == program.processId())
            return true;
    return false;
}

// A point the open island covers and the closed one leaves to the window below, away from
// where the tests open the island's menu.
const QPoint underTheOpenIsland(900, 100);

// What a dragSource started with "answers" tells of its drag, one line at a time: the moves
// the drag saw and the answers it was given, in the order it took them in.
struct DragTrace {
    QProcess& source;

    // Its next line that is neither a move nor an answer; empty when none came.
    QString nextOther()
    {
        QString line = nextLine(source);
        while (line.startsWith("moved ") || line.startsWith("status "))
            line = nextLine(source);
        return line;
    }
    // Whether the next answer was that the window would take the drop; none when no answer came.
    std::optional<bool> nextAnswer()
    {
        for (;;) {
            const QString line = nextLine(source);
            if (line.startsWith("status "))
                return line == QLatin1String("status 1");
            if (!line.startsWith("moved "))
                return std::nullopt;
        }
    }
    // The first answer the drag took in after it saw the pointer at `point`.
    std::optional<bool> answerAfterMoveTo(QPoint point)
    {
        const QString moved = QString("moved %1 %2").arg(point.x()).arg(point.y());
        for (QString line = nextLine(source); line != moved; line = nextLine(source))
            if (line.isEmpty())
                return std::nullopt;
        return nextAnswer();
    }
};

// The window that has the keyboard, as xdotool names it.
QByteArray keyboardWindow()
{
    QProcess xdotool;
    xdotool.start("xdotool", {"getwindowfocus"});
    xdotool.waitForFinished();
    return xdotool.readAllStandardOutput().trimmed();
}

QImage screenPicture() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// The band at the top where the island and its menu draw; grabbing only it keeps the check
// light on a busy machine.
QImage islandBand() { return QGuiApplication::primaryScreen()->grabWindow(0, 360, 0, 1200, 420).toImage(); }

// Waits until the island's animation has come to rest: two pictures a frame apart agree.
bool atRest()
{
    const QImage before = islandBand();
    QTest::qWait(20);
    return islandBand() == before;
}

// The picture is for looking at, not a check: a section that keeps moving (the drop zone's
// glow) gets its picture once the island's springs, at rest within a second, are surely done.
void shoot(const QString& name)
{
    static_cast<void>(QTest::qWaitFor(atRest, 2000));
    Render::savePng(screenPicture(), name);
}

} // namespace

// The real program on the virtual screen, over a window of our own that records clicks, driven
// by xdotool: hover, leave, Escape, a click outside, and a file dragged to the notch.
class TestIslandProcess : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home_;
    std::unique_ptr<QProcess> below_;
    QProcess island_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        pointTo(300, 900);
        below_ = startHelper("clickTarget", {"400", "0", "1120", "400"});
        QVERIFY(below_);
        // The compositor puts the window's first picture on the screen after the window has it.
        QTRY_COMPARE_WITH_TIMEOUT(pixel(960, 100), backdrop, 10000);

        QVERIFY(IslandProgram::start(island_, home_, home_.filePath("data")));
        QTRY_COMPARE_WITH_TIMEOUT(pixel(960, 4), QColor(Qt::black), 10000);
        QCOMPARE(pixel(960, 100), backdrop);
        shoot("island-closed");
    }

    void cleanupTestCase()
    {
        island_.terminate();
        const bool ended = island_.waitForFinished(1500);
        QVERIFY2(ended, "the program did not end promptly on SIGTERM");
        below_->kill();
        below_->waitForFinished();
    }

    void restingOnTheIslandOpensItAndLeavingClosesIt()
    {
        pointTo(960, 6);
        QTRY_VERIFY_WITH_TIMEOUT(islandOpen(), 10000);
        shoot("island-open");
        pointTo(960, 700);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
    }

    void escapeClosesIt()
    {
        pointTo(960, 6);
        QTRY_VERIFY_WITH_TIMEOUT(islandOpen(), 10000);
        pointTo(960, 60);
        xdotool({"key", "Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        // A move that changes nothing leaves no mark outside the program, and its pointer
        // watch hands on only the latest position, so no later input proves this one was
        // looked at. A click where the open island was must reach the window below: the
        // program hands on a waiting move before a press, and an island reopened by the move
        // would have taken the click. What stays open to timing is a program slow enough to
        // look only after the click went by.
        pointTo(960, 70);
        below_->readAll();
        xdotool({"click", "1"});
        QCOMPARE(nextLine(*below_), QString("click 960 70"));
        QVERIFY(!islandOpen());
    }

    void aClickOutsideClosesItAndReachesTheWindowBelow()
    {
        pointTo(300, 900);
        pointTo(960, 6);
        QTRY_VERIFY_WITH_TIMEOUT(islandOpen(), 10000);
        below_->readAll();
        // A move and a click a few milliseconds apart are faster than any hand; the click
        // follows once the program has seen the pointer leave and handed the point back.
        pointTo(500, 300);
        QTRY_VERIFY_WITH_TIMEOUT(!takesThePointer(island_, QPoint(500, 300)), 10000);
        xdotool({"click", "1"});
        QCOMPARE(nextLine(*below_), QString("click 500 300"));
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
    }

    void theThirdHotKeyOpensTheIslandAndClosesItAgain()
    {
        pointTo(960, 700);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        xdotool({"key", "ctrl+super+3"});
        QTRY_VERIFY_WITH_TIMEOUT(islandOpen(), 10000);
        shoot("island-hotkey");
        xdotool({"key", "ctrl+super+3"});
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
    }

    // After a hot key the pointer is still elsewhere; the first click on the island is the
    // island's, however the pointer got there and however soon the click follows. A click
    // outside then reaches the window below and closes the island at once, where leaving would
    // wait out the hot key's hold.
    void theFirstClickAfterAHotKeyIsTheIslands_data()
    {
        QTest::addColumn<QStringList>("moveAndClick");
        QTest::newRow("a device move") << QStringList{"mousemove_relative", "--", "0", "-640", "click", "1"};
        QTest::newRow("a warp") << QStringList{"mousemove", "960", "60", "click", "1"};
    }
    void theFirstClickAfterAHotKeyIsTheIslands()
    {
        QFETCH(QStringList, moveAndClick);
        pointTo(960, 700);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        xdotool({"key", "ctrl+super+1"});
        QTRY_VERIFY_WITH_TIMEOUT(islandOpen(), 10000);
        below_->readAll();
        xdotool(moveAndClick);
        QCOMPARE(nextLine(*below_, 1000), QString());
        QVERIFY(islandOpen());
        pointTo(500, 300);
        xdotool({"click", "1"});
        QCOMPARE(nextLine(*below_), QString("click 500 300"));
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
    }

    // Right after its hot key the terminal takes what is typed, with the pointer elsewhere and
    // no click; Escape is the terminal's; the key again closes the island, and the next opening
    // shows the same shell.
    void theTerminalTakesTypingRightAfterItsHotKey()
    {
        pointTo(300, 900);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        const auto shellOf = [this](const QString& name) {
            const QByteArray before = keyboardWindow();
            xdotool({"key", "ctrl+super+7"});
            if (!QTest::qWaitFor(islandOpen, 10000))
                return QByteArray("not open");
            // The terminal asks for the keyboard a moment after it shows.
            if (!QTest::qWaitFor([&] { return keyboardWindow() != before; }, 10000))
                return QByteArray("keyboard not taken");
            xdotool({"type", "echo $$ > " + home_.filePath(name)});
            xdotool({"key", "Return"});
            QFile file(home_.filePath(name));
            if (!QTest::qWaitFor([&] { return file.size() > 0; }, 10000) || !file.open(QIODevice::ReadOnly))
                return QByteArray("nothing typed");
            return file.readAll().trimmed();
        };
        const QByteArray first = shellOf("first");
        QVERIFY2(first.toInt() > 0, first.constData());
        shoot("island-terminal-typed");
        xdotool({"key", "ctrl+super+7"});
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        QCOMPARE(shellOf("second"), first);
        // Last: the shell keeps the Escape on its line. The keys after it reach the program
        // after it, so once the shell has run the line they end, the Escape was handled; had
        // it closed the island, the terminal would have given up the keyboard and they would
        // have gone elsewhere.
        xdotool({"key", "Escape", "ctrl+u"});
        xdotool({"type", "echo $$ > " + home_.filePath("third")});
        xdotool({"key", "Return"});
        QFile third(home_.filePath("third"));
        QTRY_VERIFY_WITH_TIMEOUT(third.size() > 0, 10000);
        QVERIFY(islandOpen());
        xdotool({"key", "ctrl+super+7"});
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
    }

    // The drop catcher beside the closed island lets clicks through to the window below.
    void clicksBesideTheNotchReachTheWindowBelow_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("left of the island") << QPoint(835, 20);
        QTest::newRow("right of the island") << QPoint(1085, 3);
    }
    void clicksBesideTheNotchReachTheWindowBelow()
    {
        QFETCH(QPoint, point);
        pointTo(300, 900);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        below_->readAll();
        pointTo(point.x(), point.y());
        xdotool({"click", "1"});
        QCOMPARE(nextLine(*below_), QString("click %1 %2").arg(point.x()).arg(point.y()));
        QVERIFY(!islandOpen());
    }

    // Text and web links dragged over the notch are not files: the island stays closed and
    // nothing takes the drop.
    void dragsWithoutFilesLeaveItClosed_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("text") << "text:just words";
        QTest::newRow("a web link") << "https://example.org/page";
    }
    void dragsWithoutFilesLeaveItClosed()
    {
        QFETCH(QString, item);
        pointTo(300, 900);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        auto source = startHelper("dragSource", {item, "100", "600", "answers"});
        QVERIFY(source);
        pointTo(150, 640);
        xdotool({"mousedown", "1"});
        pointTo(200, 600);
        QCOMPARE(nextLine(*source), QString("dragging"));
        // The last step rests over the drop catcher only, beside the closed island.
        for (const QPoint& step : {QPoint(500, 300), QPoint(850, 40), QPoint(850, 12)}) {
            QTest::qWait(150);
            pointTo(step.x(), step.y());
        }
        // A drag sends its next position only once the last one is answered and loses the
        // moves it sees meanwhile. A step aside answered after the drag saw it leaves nothing
        // waiting, so the answer to a second one is for where the drag rests.
        DragTrace trace{*source};
        std::optional<bool> taken;
        for (const QPoint& aside : {QPoint(851, 12), QPoint(852, 12)}) {
            pointTo(aside.x(), aside.y());
            taken = trace.answerAfterMoveTo(aside);
            QVERIFY2(taken, "the drag was not answered");
        }
        // The catcher takes a drag that may bring files until the drag watch has read its
        // list, and is then asked again; once it has refused the drag there, the program has
        // looked at what the drag carries.
        while (*taken) {
            taken = trace.nextAnswer();
            QVERIFY2(taken, "the catcher took the drag");
        }
        QVERIFY(!takesThePointer(island_, underTheOpenIsland));
        xdotool({"mouseup", "1"});
        QCOMPARE(trace.nextOther(), QString("dropped 0"));
        source->kill();
        source->waitForFinished();
    }

    // Wheel notches add up: one does nothing, three in quick succession close the island open
    // on Home (its first key).
    void oneWheelNotchDoesNothing()
    {
        pointTo(300, 900);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        pointTo(960, 60);
        xdotool({"key", "ctrl+super+1"});
        QTRY_VERIFY_WITH_TIMEOUT(islandOpen(), 10000);
        xdotool({"click", "5"});
        // A right click reaches the program after the notch. Anywhere on the open island it
        // opens the island's menu there, whatever the sections show; on a closed island it
        // goes to the window below. A click handed over just before a notch closed the island
        // would still open the menu: what tells is whether the island takes the pointer.
        below_->readAll();
        xdotool({"click", "3"});
        QTRY_VERIFY_WITH_TIMEOUT(windowAt(island_, QPoint(960, 60)) || below_->canReadLine(), 10000);
        QCOMPARE(below_->readLine(), QByteArray());
        QVERIFY(takesThePointer(island_, underTheOpenIsland));
        // The first Escape is the island's, the second the menu's.
        xdotool({"key", "Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(!takesThePointer(island_, underTheOpenIsland), 10000);
        xdotool({"key", "Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(!windowAt(island_, QPoint(960, 60)), 10000);
        xdotool({"key", "ctrl+super+1"});
        QTRY_VERIFY_WITH_TIMEOUT(islandOpen(), 10000);
        xdotool({"click", "--repeat", "3", "--delay", "40", "5"});
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
    }

    // A picture dragged out of another program without a file is read from it as it moves over
    // the island, and lands in the inbox under the name of its link.
    void aPictureDraggedOntoTheIslandLandsAsAFile()
    {
        pointTo(300, 900);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        auto source = dragToTheNotch("picture:kitten.jpg");
        QVERIFY(source);
        pointTo(900, 60);
        QTest::qWait(300);
        xdotool({"mouseup", "1"});
        QCOMPARE(nextLine(*source), QString("dropped 1"));
        const QString landed = home_.filePath("data/Quillmere/Dropped/kitten.png");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(landed), 10000);
        QCOMPARE(QImage(landed).size(), QSize(40, 30));
        source->kill();
        source->waitForFinished();
        pointTo(300, 900);
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
    }

    void aFileDraggedToTheNotchOpensItForTheDrop()
    {
        QFile file(home_.filePath("report.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("numbers");
        file.close();
        auto source = dragToTheNotch(file.fileName());
        QVERIFY(source);
        pointTo(900, 60);
        shoot("island-drop");
        xdotool({"mouseup", "1"});
        QCOMPARE(nextLine(*source), QString("dropped 1"));
        QVERIFY(islandOpen());
        source->kill();
        source->waitForFinished();
    }

};

QTEST_MAIN(TestIslandProcess)
#include "tst_islandProcess.moc"
