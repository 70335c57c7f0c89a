#include "Island/DragKinds.h"
#include "Island/DropSurface.h"
#include "Platform/DataFolder.h"
#include "Platform/GlobalInput.h"
#include "Platform/ScratchFolder.h"
#include "Services/Activity.h"
#include "helpers/IslandProgram.h"
#include "helpers/SmallDisk.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace IslandProgram;

// A picture dragged out of another program onto the island while the disk is full: it is
// written whole or not at all, so nothing empty or half written lands in the inbox or the
// Tray, nothing is left in the data folder either, and the user is told.
class TestDropFullDisk : public QObject {
    Q_OBJECT
public:
    explicit TestDropFullDisk(bool small) : small_(small) {}

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        if (!small_)
            QSKIP("the system lends no mount namespace for a small disk");
        GlobalInput::shared();
    }

    void aPictureThatDoesNotFitLeavesNothing()
    {
        const std::optional<QString> inbox = DragKinds::inbox();
        QVERIFY(inbox);
        QVERIFY(fillDisk(DataFolder::path(), "filler"));

        QList<QUrl> received;
        DropSurface surface;
        surface.onDrop = [](const QList<QUrl>&, QPointF) { return false; };
        surface.onPromise = [&](QPointF) { return [&](const QUrl& file) { received.append(file); }; };
        surface.setGeometry(600, 300, 260, 176);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));

        auto source = startHelper("dragSource", {"picture:kitten.png", "100", "600"});
        QVERIFY(source);
        xdotool({"mousemove", "150", "640", "mousedown", "1"});
        xdotool({"mousemove", "200", "600"});
        QCOMPARE(nextLine(*source), QString("dragging"));
        for (const char* x : {"400", "700", "730"}) {
            QTest::qWait(150);
            xdotool({"mousemove", x, "388"});
        }
        QTest::qWait(500);
        xdotool({"mouseup", "1"});
        QCOMPARE(nextLine(*source), QString("dropped 1"));

        QTRY_VERIFY_WITH_TIMEOUT(Activity::shared().notice(), 10000);
        QVERIFY(Activity::shared().notice()->warning);
        QCOMPARE(Activity::shared().notice()->detail, QString("kitten.png"));
        QTest::qWait(200);
        QCOMPARE(received, QList<QUrl>());
        QCOMPARE(QDir(*inbox).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(ScratchFolder::defaultRecords()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The same drop onto the real program's open island, the pointer resting on it: the island
    // closes, so that the notice under it shows the failure.
    void aFailedDropOnTheIslandShowsItsNotice()
    {
        QVERIFY(fillDisk(DataFolder::path(), "more filler"));
        pointTo(300, 900);
        auto below = startHelper("clickTarget", {"400", "0", "1120", "400"});
        QVERIFY(below);
        QTRY_COMPARE_WITH_TIMEOUT(pixel(960, 100), backdrop, 10000);
        const QTemporaryDir home;
        QProcess island;
        // Its data folder is the full disk.
        QVERIFY(start(island, home, QFileInfo(DataFolder::path()).absolutePath()));
        QTRY_COMPARE_WITH_TIMEOUT(pixel(960, 4), QColor(Qt::black), 10000);

        auto source = dragToTheNotch("picture:kitten.png");
        QVERIFY(source);
        pointTo(900, 60);
        QTest::qWait(300);
        xdotool({"mouseup", "1"});
        QCOMPARE(nextLine(*source), QString("dropped 1"));

        // Closed with its notice: the backdrop shows again below, and the notice's card lies black
        // beside and under the notch, where the closed island alone leaves the backdrop.
        QTRY_VERIFY_WITH_TIMEOUT(!islandOpen(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(pixel(1050, 65), QColor(Qt::black), 3000);
        QCOMPARE(QDir(*DragKinds::inbox()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        island.terminate();
        QVERIFY(island.waitForFinished(5000));
        source->kill();
        source->waitForFinished();
        below->kill();
        below->waitForFinished();
    }

private:
    bool small_;
};

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    const bool small = mountSmallDisk(DataFolder::path(), 64 * 1024);
    QApplication app(argc, argv);
    TestDropFullDisk test(small);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dropFullDisk.moc"
