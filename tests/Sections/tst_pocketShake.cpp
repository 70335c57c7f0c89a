#include "Island/FloatPanel.h"
#include "Sections/Tray/Pocket.h"
#include "Services/Shelf.h"
#include "fakes/TempConfig.h"
#include "helpers/HelperProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// xdotool's moves by an offset go through XTest, as a device's would; its moves to a place
// only warp the pointer, which no device reports.
void xdotool(const QStringList& arguments) { QProcess::execute("xdotool", arguments); }

void pointTo(int x, int y)
{
    xdotool({"mousemove", QString::number(x), QString::number(y - 1), "mousemove_relative", "0", "1"});
}

// Five swings of 40 points, 60 ms apart, in one run of xdotool so that they keep their pace:
// the last four turn, and the pointer ends 40 right of where it began. The event loop runs
// meanwhile, as the program's does, so the pointer is followed swing by swing.
void shake()
{
    QStringList steps;
    for (int i = 0; i < 5; ++i)
        steps << "mousemove_relative" << "--" << (i % 2 ? "-40" : "40") << "0" << "sleep" << "0.06";
    QProcess run;
    run.start("xdotool", steps);
    while (!run.waitForFinished(5))
        QCoreApplication::processEvents();
}

} // namespace

// The pocket on the real desktop input of a virtual screen: a file dragged in another program
// and shaken with device moves opens it under the pointer, and the file dropped there joins
// the tray; a shaken text drag leaves it closed.
class TestPocketShake : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(qEnvironmentVariableIsSet("DISPLAY")); }
    // A row that failed half way leaves no button held for the next.
    void cleanup() { xdotool({"mouseup", "1"}); }

    void shakingADraggedFile_data()
    {
        QTest::addColumn<bool>("file");
        QTest::newRow("a file") << true;
        QTest::newRow("text") << false;
    }
    void shakingADraggedFile()
    {
        QFETCH(bool, file);
        QTemporaryDir dir;
        const QString path = dir.filePath("report.txt");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();
        TempConfig settings;
        Pocket pocket(settings.config, GlobalInput::shared());
        pocket.apply();
        Shelf::shared().clear();

        auto source = startHelper("dragSource", {file ? path : "text:just words", "100", "600"});
        QVERIFY(source);
        pointTo(150, 640);
        xdotool({"mousedown", "1"});
        pointTo(400, 500);
        QCOMPARE(nextLine(*source), QString("dragging"));
        // Time for the drag watch to learn what the drag carries, and for the turn of the first
        // move to grow too old to count.
        QTest::qWait(900);
        int swings = 0;
        QObject watch;
        connect(&GlobalInput::shared(), &GlobalInput::pointerEvent, &watch,
                [&](PointerEvent event) { swings += event == PointerEvent::leftDragged ? 1 : 0; });
        shake();
        if (!file) {
            // The pocket is told of each swing before this watch is.
            QTRY_VERIFY(swings >= 5);
            QVERIFY(!pocket.shown());
            xdotool({"mouseup", "1"});
            QCOMPARE(nextLine(*source), QString("dropped 0"));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(pocket.shown(), 5000);
        // Centred under the pointer, 26 below it, where the swings completed the shake.
        const QPoint at = pocket.panel()->pos();
        QCOMPARE(at.y(), 500 + 26);
        QVERIFY2(at.x() == 400 - 130 || at.x() == 440 - 130, qPrintable(QString::number(at.x())));
        pointTo(440, 600);
        QTest::qWait(300);
        xdotool({"mouseup", "1"});
        QCOMPARE(nextLine(*source), QString("dropped 1"));
        QTRY_COMPARE(Shelf::shared().items(), QList<QUrl>{QUrl::fromLocalFile(path)});
        Shelf::shared().clear();
        pocket.panel()->hide();
    }
};

QTEST_MAIN(TestPocketShake)
#include "tst_pocketShake.moc"
