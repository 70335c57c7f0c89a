#include "Motion/FrameClock.h"
#include "Platform/Scheduler.h"

#include <QtTest>

class TestFrameClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Frames keep to the beats of their interval however the timer fires round them: early or
    // late by a little, the next frame is the next beat, never the same one again.
    void untilFrame_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("until");
        const double beat = 1.0 / 60;
        QTest::newRow("at the start") << 0.0 << beat;
        QTest::newRow("on a beat") << 3 * beat << beat;
        QTest::newRow("a little late") << 3 * beat + 0.004 << beat - 0.004;
        QTest::newRow("a little early") << 3 * beat - 0.0005 << beat + 0.0005;
        QTest::newRow("a frame that took long skips the beat it missed") << 3.6 * beat << 1.4 * beat;
    }
    void untilFrame()
    {
        QFETCH(double, elapsed);
        QFETCH(double, until);
        QVERIFY(qAbs(FrameClock::untilFrame(1.0 / 60, elapsed) - until) < 1e-9);
    }

    // Over a second the timer's whole milliseconds add up to the display's rate, not to the
    // 62.5 frames of a 16 ms timer.
    void wholeMillisecondsKeepTheRate()
    {
        const double beat = 1.0 / 60;
        double now = 0;
        int frames = 0;
        while (now < 1 - 1e-9) {
            now += Scheduler::milliseconds(FrameClock::untilFrame(beat, now)) / 1000.0;
            ++frames;
        }
        QCOMPARE(frames, 60);
    }
};

QTEST_GUILESS_MAIN(TestFrameClock)
#include "tst_frameClock.moc"
