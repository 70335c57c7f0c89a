#include "Platform/Scheduler.h"

#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

class TestScheduler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void milliseconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("ms");
        constexpr double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("a frame") << 0.0166 << 17;
        QTest::newRow("notice") << 6.0 << 6000;
        QTest::newRow("negative is due at once") << -5.0 << 0;
        QTest::newRow("minus infinity") << -inf << 0;
        QTest::newRow("longest a timer holds") << INT_MAX / 1000.0 << INT_MAX;
        QTest::newRow("largest whole-second setting") << double(INT_MAX) << INT_MAX;
        QTest::newRow("beyond a 64-bit count") << 1e300 << INT_MAX;
        QTest::newRow("infinity") << inf << INT_MAX;
        QTest::newRow("not a number") << std::nan("") << INT_MAX;
    }
    void milliseconds()
    {
        QFETCH(double, seconds);
        QFETCH(int, ms);
        QCOMPARE(Scheduler::milliseconds(seconds), ms);
    }

    // The next beat of a repeating job, as a timer takes it: a poll that comes back after a rest
    // keeps the grid it began on, and never fires twice at one moment.
    void untilBeat_data()
    {
        QTest::addColumn<double>("period");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<int>("ms");
        QTest::newRow("at the start") << 2.0 << 0.0 << 2000;
        QTest::newRow("between beats") << 2.0 << 3.3 << 700;
        QTest::newRow("on a later beat: the one after") << 2.5 << 5.0 << 2500;
        QTest::newRow("just past a beat") << 0.5 << 12.345 << 155;
        QTest::newRow("clock set back") << 2.0 << -0.5 << 500;
        QTest::newRow("set back onto a beat") << 3.0 << -6.0 << 3000;
    }
    void untilBeat()
    {
        QFETCH(double, period);
        QFETCH(double, elapsed);
        QFETCH(int, ms);
        QCOMPARE(Scheduler::milliseconds(Scheduler::untilBeat(period, elapsed)), ms);
    }

    // A notice shown for the largest number of seconds a setting holds must stay up, not close
    // at once nor never be timed at all.
    void hugeDelaysStayPendingOnTheEventLoop_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("largest whole-second setting") << double(INT_MAX);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::nan("");
    }
    void hugeDelaysStayPendingOnTheEventLoop()
    {
        QFETCH(double, seconds);
        // A timer refused for its interval only warns, and still reads as active.
        QTest::failOnWarning(QRegularExpression("."));
        bool ran = false;
        const Scheduler::Handle once = Scheduler::shared().after(seconds, [&] { ran = true; });
        const Scheduler::Handle repeating = Scheduler::shared().every(seconds, [&] { ran = true; });
        QCoreApplication::processEvents();
        QVERIFY(once.pending());
        QVERIFY(repeating.pending());
        QVERIFY(!ran);
    }
};

QTEST_MAIN(TestScheduler)
#include "tst_scheduler.moc"
