#include "fakes/Render.h"
#include "helpers/IslandProgram.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using namespace IslandProgram;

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
        pointTo(500, 300);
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
        auto source = startHelper("dragSource", {item, "100", "600"});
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
        // Long enough for several looks of the drag watch and the wait for the drag's list. A
        // fixed wait: the drag watch's looks and its questions to the source leave no mark
        // outside the program for a drag it refuses, and the same drag cannot later become
        // one it opens for, so no later input can show that the looks have happened.
        QTest::qWait(800);
        QVERIFY(!islandOpen());
        xdotool({"mouseup", "1"});
        QCOMPARE(nextLine(*source), QString("dropped 0"));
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
        QTest::qWait(600);
        QVERIFY(islandOpen());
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
