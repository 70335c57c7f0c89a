#include "Platform/SystemSounds.h"
#include "Services/Pomodoro.h"
#include "fakes/RecordingSounds.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <climits>

namespace {

// A focus timer on settings of its own, on virtual time, with its chimes recorded.
struct Timer : TempConfig {
    VirtualTime time;
    RecordingSounds sounds;
    Pomodoro pomodoro{config};

    // Runs the current period to its end.
    void runOut()
    {
        pomodoro.start();
        time.advance(pomodoro.remaining() + 0.25);
    }
    // Ends the current period at once, whatever its length.
    void endNow()
    {
        pomodoro.setRemaining(1);
        pomodoro.start();
        time.advance(1);
        pomodoro.dismiss();
    }
};

} // namespace

class TestPomodoro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The ceiling of the time left: the full length for the first second, the end exactly on time.
    void countdown()
    {
        Timer timer;
        Pomodoro& p = timer.pomodoro;
        QCOMPARE(p.text(), QString("25:00"));
        p.start();
        QVERIFY(p.running());
        timer.time.advance(0.75);
        QCOMPARE(p.text(), QString("25:00"));
        timer.time.advance(0.25);
        QCOMPARE(p.text(), QString("24:59"));
        timer.time.advance(1498.75);
        QCOMPARE(p.remaining(), 1);
        QVERIFY(!p.finished());
        timer.time.advance(0.25);
        QCOMPARE(p.finished(), std::optional(Pomodoro::Mode::focus));
        QVERIFY(!p.running());
        QCOMPARE(p.mode(), Pomodoro::Mode::rest);
        QCOMPARE(p.remaining(), 300);
    }

    // Whole seconds reach observers once each, although the tick runs four times a second.
    void remainingChangesOncePerSecond()
    {
        Timer timer;
        timer.pomodoro.start();
        QSignalSpy changes(&timer.pomodoro, &Pomodoro::changed);
        timer.time.advance(10);
        QCOMPARE(changes.count(), 10);
    }

    // Four rounds: a break after each focus, three breaks long after the fourth focus; the
    // round moves on after each break.
    void rounds()
    {
        Timer timer;
        Pomodoro& p = timer.pomodoro;
        struct Step {
            Pomodoro::Mode ended;
            Pomodoro::Mode next;
            int round;
            int remaining;
            bool isLong;
        };
        using M = Pomodoro::Mode;
        const QList<Step> steps{
            {M::focus, M::rest, 1, 300, false}, {M::rest, M::focus, 2, 1500, false},
            {M::focus, M::rest, 2, 300, false}, {M::rest, M::focus, 3, 1500, false},
            {M::focus, M::rest, 3, 300, false}, {M::rest, M::focus, 4, 1500, false},
            {M::focus, M::rest, 4, 900, true}, {M::rest, M::focus, 1, 1500, false},
        };
        for (int i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            timer.runOut();
            QVERIFY2(p.finished() == step.ended, qPrintable(QString::number(i)));
            QCOMPARE(p.mode(), step.next);
            QCOMPARE(p.round(), step.round);
            QCOMPARE(p.remaining(), step.remaining);
            QCOMPARE(p.isLong(), step.isLong);
            QVERIFY(!p.running());
            p.dismiss();
        }
        QCOMPARE(Pomodoro::text(3 * 90 * 60), QString("270:00"));
        QCOMPARE(Pomodoro::text(65), QString("1:05"));
    }

    // A pause keeps the whole seconds shown; the countdown goes on from the resume.
    void pauseAndResume()
    {
        Timer timer;
        Pomodoro& p = timer.pomodoro;
        p.start();
        timer.time.advance(1500 - 754 + 0.5);
        QCOMPARE(p.text(), QString("12:34"));
        p.pause();
        QVERIFY(!p.running());
        QCOMPARE(timer.time.pendingCount(), 0);
        timer.time.advance(300);
        QCOMPARE(p.remaining(), 754);
        p.start();
        timer.time.advance(1);
        QCOMPARE(p.remaining(), 753);
        timer.time.advance(753);
        QCOMPARE(p.finished(), std::optional(Pomodoro::Mode::focus));
    }

    // An alarm nobody answers: 24 chimes, alternating, 1.25 s apart; clear 30 s after the end.
    // With the sound off it still shows and clears, silently.
    void ring_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::newRow("sound on") << true;
        QTest::newRow("sound off") << false;
    }
    void ring()
    {
        QFETCH(bool, sound);
        Timer timer;
        timer.config.setTimerSound(sound);
        Pomodoro& p = timer.pomodoro;
        QSignalSpy finishes(&p, &Pomodoro::finishedChanged);
        p.setRemaining(2);
        p.start();
        timer.time.advance(2);
        QCOMPARE(p.finished(), std::optional(Pomodoro::Mode::focus));
        QCOMPARE(timer.sounds.played, sound ? QStringList{"Glass"} : QStringList());
        timer.time.advance(1.25);
        QCOMPARE(timer.sounds.played.size(), sound ? 2 : 0);
        timer.time.advance(30 - 1.25 - 0.01);
        QVERIFY(p.finished().has_value());
        timer.time.advance(0.01);
        QVERIFY(!p.finished());
        QCOMPARE(finishes.count(), 2);
        if (sound) {
            QCOMPARE(timer.sounds.played.size(), Pomodoro::chimes);
            for (int i = 0; i < Pomodoro::chimes; ++i)
                QCOMPARE(timer.sounds.played[i], QString(i % 2 == 0 ? "Glass" : "Hero"));
        } else {
            QVERIFY(timer.sounds.played.isEmpty());
        }
        // Nothing keeps running once the ring is over.
        QCOMPARE(timer.time.pendingCount(), 0);
    }

    // After a sleep past the end, the first tick finishes the period once.
    // Each chime is a sound of the desktop's theme that ends before the next chime begins.
    void chimesEndBeforeTheNext_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("even chimes") << "Glass";
        QTest::newRow("odd chimes") << "Hero";
    }
    void chimesEndBeforeTheNext()
    {
        QFETCH(QString, name);
        const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                    "sounds/freedesktop/stereo/" + SystemSounds::eventId(name) + ".oga");
        QVERIFY2(!file.isEmpty(), "the sound theme has no such sound (sound-theme-freedesktop)");
        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
        QVERIFY(probe.waitForFinished(10000));
        bool ok = false;
        const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
        QVERIFY(ok);
        QVERIFY2(seconds < Pomodoro::ringInterval, qPrintable(QString("%1 lasts %2 s").arg(file).arg(seconds)));
    }

    void sleepPastTheEnd()
    {
        Timer timer;
        Pomodoro& p = timer.pomodoro;
        QSignalSpy finishes(&p, &Pomodoro::finishedChanged);
        p.start();
        timer.time.sleep(3 * 3600);
        timer.time.advance(0.25);
        QCOMPARE(p.finished(), std::optional(Pomodoro::Mode::focus));
        QCOMPARE(finishes.count(), 1);
        QCOMPARE(p.mode(), Pomodoro::Mode::rest);
        QCOMPARE(p.remaining(), 300);
        QCOMPARE(timer.sounds.played.size(), 1);
    }

    void stopping()
    {
        Timer timer;
        Pomodoro& p = timer.pomodoro;
        QSignalSpy changes(&p, &Pomodoro::changed);
        p.dismiss();
        QCOMPARE(changes.count(), 0);

        timer.runOut();
        timer.runOut();
        timer.runOut();
        QCOMPARE(p.round(), 2);
        QVERIFY(p.finished());
        p.startOver();
        QVERIFY(!p.finished());
        QVERIFY(!p.running());
        QCOMPARE(p.mode(), Pomodoro::Mode::focus);
        QCOMPARE(p.round(), 1);
        QCOMPARE(p.remaining(), 1500);
        const int chimes = int(timer.sounds.played.size());
        timer.time.advance(60);
        QCOMPARE(timer.sounds.played.size(), chimes);
        QCOMPARE(timer.time.pendingCount(), 0);
    }

    void setMinutes_data()
    {
        QTest::addColumn<bool>("rest");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("pause");
        QTest::newRow("focus 40") << false << 40 << 40 << 5;
        QTest::newRow("below 1") << false << 0 << 1 << 5;
        QTest::newRow("above 90") << false << 200 << 90 << 5;
        QTest::newRow("break 7") << true << 7 << 25 << 7;
        QTest::newRow("break, very negative") << true << INT_MIN << 25 << 1;
    }
    void setMinutes()
    {
        QFETCH(bool, rest);
        QFETCH(int, minutes);
        QFETCH(int, focus);
        QFETCH(int, pause);
        Timer timer;
        Pomodoro& p = timer.pomodoro;
        if (rest)
            p.setMode(Pomodoro::Mode::rest);
        p.setMinutes(minutes);
        QCOMPARE(timer.config.focusMinutes(), focus);
        QCOMPARE(timer.config.breakMinutes(), pause);
        QCOMPARE(p.remaining(), (rest ? pause : focus) * 60);
    }

    void setMinutesWhileRunningChangesNothing()
    {
        Timer timer;
        Pomodoro& p = timer.pomodoro;
        p.start();
        timer.time.advance(5);
        p.setMinutes(40);
        QCOMPARE(timer.config.focusMinutes(), 25);
        QCOMPARE(p.remaining(), 1495);
    }

    // The long break is three times the break; a new break length makes it three times that.
    void longBreakFollowsTheBreakLength()
    {
        Timer timer;
        Pomodoro& p = timer.pomodoro;
        for (int i = 0; i < 7; ++i)
            timer.endNow();
        QVERIFY(p.isLong());
        p.setMinutes(6);
        QCOMPARE(timer.config.breakMinutes(), 6);
        QCOMPARE(p.remaining(), 3 * 6 * 60);
    }

    // Lengths written into the stored settings by hand are used within a day, in whole seconds
    // that fit: no overflow, and the countdown still works.
    void storedLengthsOutsideTheRange_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("total");
        QTest::newRow("largest") << INT_MAX << 1440 * 60;
        QTest::newRow("a day and one") << 1441 << 1440 * 60;
        QTest::newRow("the settings' 120") << 120 << 120 * 60;
        QTest::newRow("zero") << 0 << 60;
        QTest::newRow("negative") << -30 << 60;
    }
    void storedLengthsOutsideTheRange()
    {
        QFETCH(int, stored);
        QFETCH(int, total);
        Timer timer;
        timer.config.setFocusMinutes(stored);
        timer.config.setBreakMinutes(stored);
        Pomodoro& p = timer.pomodoro;
        QCOMPARE(p.total(), total);
        p.startOver();
        QCOMPARE(p.remaining(), total);
        p.start();
        timer.time.advance(1);
        QCOMPARE(p.remaining(), total - 1);
        p.pause();
        for (int i = 0; i < 7; ++i)
            timer.endNow();
        QVERIFY(p.isLong());
        QCOMPARE(p.total(), 3 * total);
    }
};

QTEST_MAIN(TestPomodoro)
#include "tst_pomodoro.moc"
