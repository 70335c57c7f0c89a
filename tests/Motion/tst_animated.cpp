/*
 * Exercises values that travel to a new target along a curve, and the per-window ticker that steps
 * them. A change made with a curve, directly or through an enclosing withAnimation, starts a move;
 * without one the value jumps. VirtualFrames stands in for the display: each case creates it
 * before its windows, moves time on with advance(), and reads runningCount() to see whether frame
 * timers were released. Expected positions are worked out from the same curves at the same
 * FrameClock time, so the cases don't depend on real timing.
 */
#include "Motion/Animated.h"
#include "Motion/Ticker.h"
#include "fakes/VirtualFrames.h"

#include <QtTest>

class TestAnimated : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The switch is global and outlives a test function. Resetting it here, after each one, keeps
    // a case that fails halfway from making the later ones snap instead of move.
    void cleanup() { Motion::setAnimationsOff(false); }

    // With no transaction and no curve, set() lands on the target at once and never starts a frame
    // timer.
    void changesSnapOutsideAnimation()
    {
        VirtualFrames frames;
        QWidget window;
        Animated<double> height(&window, 32);
        height.set(200);
        QVERIFY(!height.moving());
        QCOMPARE(height.value(), 200.0);
        QCOMPARE(frames.runningCount(), 0);
    }

    void changesInsideAnimationTakeItsCurve()
    {
        VirtualFrames frames;
        QWidget window;
        Animated<double> height(&window, 32);
        withAnimation(Motion::soft, [&] { height.set(200); });
        QVERIFY(height.moving());
        // Starting a move doesn't change the shown value: it stays at 32 until time passes, while
        // target() already reports 200.
        QCOMPARE(height.value(), 32.0);
        QCOMPARE(height.target(), 200.0);
        frames.advance(0.1);
        const double start = FrameClock::now() - 0.1;
        // Curves work on the distance still to go, so the start state is 32 - 200 = -168 with no
        // velocity. The sampled offset is added to the target to give the position.
        QCOMPARE(height.value(), 200.0 + Motion::soft.sample({-168, 0}, FrameClock::now() - start).offset);
        QVERIFY(height.value() > 32 && height.value() < 200);
        frames.advance(2);
        QVERIFY(!height.moving());
        QCOMPARE(height.value(), 200.0);
    }

    // Nested transactions act as a stack: the inner block decides for changes made inside it, and
    // the outer curve applies again once it ends.
    void innermostTransactionWins()
    {
        VirtualFrames frames;
        QWidget window;
        Animated<double> a(&window), b(&window), c(&window);
        withAnimation(Motion::soft, [&] {
            withoutAnimation([&] { a.set(1); });
            withAnimation(Motion::quick, [&] { b.set(1); });
            // Set after both inner blocks have returned, so this takes soft again, not quick and
            // not a snap.
            c.set(1);
        });
        QVERIFY(!a.moving());
        QVERIFY(b.moving());
        QVERIFY(c.moving());
        frames.advance(0.1);
        // quick is the faster spring, so it has covered more of the way.
        QVERIFY(b.value() > c.value());
        // Leaving the outermost block must clear the transaction, otherwise later plain changes
        // would animate too.
        QVERIFY(!Transaction::current());
    }

    void retargetKeepsPositionAndVelocity_data()
    {
        QTest::addColumn<double>("flight");
        // The flight times are seconds into the first move at which the target is changed.
        QTest::newRow("early") << 0.05;
        QTest::newRow("mid") << 0.15;
        QTest::newRow("overshooting") << 0.3;
    }
    // Interrupts a move from 0 to 100 by sending it to -50, and checks that neither the position
    // nor the speed jumps at that instant. The speed is estimated from tiny time steps, looking
    // back before the change and forward after it.
    void retargetKeepsPositionAndVelocity()
    {
        QFETCH(double, flight);
        VirtualFrames frames(1.0 / 120);
        QWidget window;
        Animated<double> x(&window, 0);
        x.set(100, Motion::pop);
        frames.advance(flight);
        const double t = FrameClock::now();
        const double h = 1e-6;
        const double before = x.valueAt(t);
        // Backward difference: it only samples times up to t, which belong to the old move.
        const double velocityBefore = (x.valueAt(t) - x.valueAt(t - h)) / h;
        x.set(-50, Motion::pane);
        const double after = x.valueAt(t);
        // Forward difference: sampling before t would reach back ahead of the new move's start.
        const double velocityAfter = (x.valueAt(t + h) - x.valueAt(t)) / h;
        QVERIFY2(std::abs(after - before) < 1e-9, qPrintable(QString("%1 vs %2").arg(before).arg(after)));
        // Allows 5 percent of the old speed, but at least 0.05, so the check still works when the
        // value is nearly at a standstill.
        QVERIFY2(std::abs(velocityAfter - velocityBefore) < 0.05 * std::max(1.0, std::abs(velocityBefore)),
            qPrintable(QString("%1 vs %2").arg(velocityBefore).arg(velocityAfter)));
        frames.advance(3);
        QCOMPARE(x.value(), -50.0);
    }

    // Setting the target a value is already heading for must not restart its move, even when
    // another curve is given.
    void sameTargetKeepsGoing()
    {
        VirtualFrames frames;
        QWidget window;
        Animated<double> x(&window, 0);
        x.set(100, Motion::soft);
        frames.advance(0.1);
        const double here = x.value();
        x.set(100, Motion::quick);
        QCOMPARE(x.value(), here);
        frames.advance(0.05);
        // The first move is still running: 0.1 s before the second set() and 0.05 s after it make
        // 0.15 s on soft, counted from the original start with 100 to go.
        QCOMPARE(x.value(), 100 + Motion::soft.sample({-100, 0}, 0.15).offset);
    }

    void aToleranceEndsTheSpringOnceTheRestIsWithinIt()
    {
        VirtualFrames frames;
        QWidget window;
        const Curve spring = Curve::spring(0.36, 0.74);
        Animated<double> fine(&window, 200), coarse(&window, 200);
        // Only `coarse` gets a tolerance; both values otherwise run the same spring over the same
        // distance, so any difference in when they stop comes from it.
        coarse.setTolerance(0.25);
        fine.set(790, spring);
        coarse.set(790, spring);
        double settled = 0;
        // The 3 s limit ends the loop if the value never settles, leaving the check below to
        // report it.
        while (coarse.moving() && settled < 3) {
            frames.advance(1.0 / 60);
            settled += 1.0 / 60;
        }
        QVERIFY(!coarse.moving());
        QCOMPARE(coarse.value(), 790.0);
        // It stops where the spring, still running on in `fine`, has come within the tolerance
        // and slowed: not while it swings fast through the target.
        QVERIFY(fine.moving());
        QVERIFY(std::abs(fine.value() - 790) <= 0.25);
        // Looks one frame ahead as well. A value swinging quickly through 790 could be within 0.25
        // now, but would be out again by the next frame.
        const double after = fine.valueAt(FrameClock::now() + 1.0 / 60);
        QVERIFY(std::abs(after - 790) <= 0.25);
        frames.advance(3);
        QVERIFY(!fine.moving());
    }

    // moved(from, to) tells how far the value travelled between two times, and counts only the
    // move now under way.
    void movedMeasuresThePresentMoveOnly()
    {
        VirtualFrames frames;
        QWidget window;
        Animated<QPointF> point(&window, QPointF(0, 0));
        // No move has been started yet, so the distance is zero whatever the times.
        QCOMPARE(point.moved(FrameClock::now() - 1, FrameClock::now()), 0.0);
        const double start = FrameClock::now();
        withAnimation(Motion::soft, [&] { point.set(QPointF(10, -100)); });
        frames.advance(0.1);
        // y travels 100 while x travels 10, so the y part is the farthest and decides the result.
        const double now = FrameClock::now();
        // The farthest of its parts, not their sum or the straight line.
        QCOMPARE(point.moved(start, now), std::abs(point.valueAt(now).y() - point.valueAt(start).y()));
        QVERIFY(point.moved(start, now) > 10);
        QCOMPARE(point.moved(now, now), 0.0);
        // What was shown before the move is not on it: a new target always shows.
        frames.advance(0.1);
        withAnimation(Motion::soft, [&] { point.set(QPointF(0, 0)); });
        // `now` lies 0.1 s before the second move began. The distance from there is reported as
        // infinite, which exceeds any threshold a caller compares it with.
        QVERIFY(std::isinf(point.moved(now, FrameClock::now())));
    }

    // A window and its child widgets share one ticker, which holds a frame timer from the first
    // moving value until the last one has come to rest.
    void tickerRunsOnlyWhileSomethingMoves()
    {
        VirtualFrames frames;
        QWidget window;
        QWidget child(&window);
        Animated<double> a(&window), b(&child);
        QCOMPARE(frames.runningCount(), 0);
        a.set(1, Motion::quick);
        b.set(1, Motion::soft);
        // Two values move, one on the window and one on its child, yet a single timer serves both.
        QCOMPARE(frames.runningCount(), 1);
        QVERIFY(&Ticker::of(&child) == &Ticker::of(&window));
        frames.advance(1.0);
        QVERIFY(!a.moving());
        // How long soft takes is left open here: either b is still moving, or the timer must
        // already have stopped.
        QVERIFY(b.moving() || frames.runningCount() == 0);
        frames.advance(2.0);
        QVERIFY(!b.moving());
        QCOMPARE(frames.runningCount(), 0);
        QVERIFY(!Ticker::of(&window).running());
    }

    // Tickers belong to top-level windows, so two windows that animate at the same time run two
    // timers.
    void eachWindowHasItsTicker()
    {
        VirtualFrames frames;
        QWidget first, second;
        Animated<double> a(&first), b(&second);
        a.set(1, Motion::soft);
        b.set(1, Motion::soft);
        QVERIFY(&Ticker::of(&first) != &Ticker::of(&second));
        QCOMPARE(frames.runningCount(), 2);
    }

    // Drives the ticker with hand-written clients, without Animated, to count exactly how often
    // each one is stepped.
    void tickerRunsAtTheFastestPaceItsClientsAsk()
    {
        struct Client final : Ticker::Client {
            // Seconds wanted between steps, returned by pace(); 0 asks for every display frame.
            double every = 0;
            int frames = 0;
            int left = 1000;
            // Returning false tells the ticker this client is done. With left at 6, the sixth step
            // is the last.
            bool step(double) override { return ++frames < left; }
            void finish() override {}
            double pace() const override { return every; }
        };
        VirtualFrames frames(1.0 / 60);
        QWidget window;
        Ticker& ticker = Ticker::of(&window);
        Client slow, fast;
        slow.every = 0.05;
        ticker.add(&slow);
        frames.advance(0.5);
        // Half a second at 0.05 s a step gives 10 steps, where the display would have shown 30
        // frames.
        QCOMPARE(slow.frames, 10);
        // A display-rate client speeds the timer up at once, and only while it runs.
        fast.left = 6;
        ticker.add(&fast);
        frames.advance(0.1);
        QCOMPARE(fast.frames, 6);
        // All clients are stepped on each tick, so while the fast one runs the slow one gets its 6
        // frames too: 10 + 6 = 16.
        QCOMPARE(slow.frames, 16);
        frames.advance(0.5);
        QCOMPARE(fast.frames, 6);
        // With the fast client finished, the pace drops back to 0.05 s: 10 more steps in half a
        // second, 26 in all.
        QCOMPARE(slow.frames, 26);
        // This client has used 26 of its 1000 steps and would keep the timer running, so it is
        // taken out by hand.
        ticker.remove(&slow);
        frames.advance(0.1);
        QCOMPARE(frames.runningCount(), 0);
    }

    // A value given a pace is stepped at it, and still ends on its target.
    void aPacedValueStepsAtItsPace()
    {
        VirtualFrames frames(1.0 / 60);
        QWidget window;
        Animated<double> x(&window, 0);
        x.setPace(0.1);
        int steps = 0;
        x.onChange([&] { ++steps; });
        x.set(1, Curve::linear(1.0));
        frames.advance(0.5);
        // Half a second at one step every 0.1 s, where unpaced 60 Hz frames would give 30.
        QCOMPARE(steps, 5);
        frames.advance(1);
        QVERIFY(!x.moving());
        QCOMPARE(x.value(), 1.0);
    }

    // A window that leaves out unseen frames steps its values only in frames where one has
    // moved by a device pixel's worth (twice its tolerance) since the last frame shown, or comes
    // to rest there; it rests exactly when a window that shows every frame does.
    void tickerLeavesOutFramesThatShowNothing()
    {
        VirtualFrames frames;
        QWidget held, every;
        // Only the `held` window skips frames. The `every` window runs the same spring with the
        // same tolerance as the reference.
        Ticker::of(&held).setLeavesOutUnseen(true);
        const Curve spring = Curve::spring(0.36, 0.74);
        Animated<double> x(&held, 200), y(&every, 200);
        std::vector<double> shown;
        int steps = 0;
        x.onChange([&] { shown.push_back(x.value()); });
        y.onChange([&] { ++steps; });
        for (auto* value : {&x, &y}) {
            value->setTolerance(0.25);
            value->set(790, spring);
        }
        while (y.moving()) {
            frames.advance(1.0 / 60);
            // Checked after each frame: skipping steps must not make the value rest earlier or
            // later than the reference.
            QCOMPARE(x.moving(), y.moving());
        }
        QCOMPARE(shown.back(), 790.0);
        // At least six frames must have been left out, otherwise the skipping had no real effect.
        QVERIFY2(int(shown.size()) + 6 <= steps, qPrintable(QString("%1 of %2").arg(shown.size()).arg(steps)));
        // Neighbouring shown values must differ by twice the tolerance, 2 * 0.25 = 0.5. The final
        // step is left out of the check because it is shown for coming to rest, however short it
        // is.
        for (size_t i = 1; i + 1 < shown.size(); ++i)
            QVERIFY2(std::abs(shown[i] - shown[i - 1]) >= 0.5, qPrintable(QString::number(i)));
    }

    // Any value without a tolerance, or at the start of a move, shows its frame.
    void tickerShowsEveryFrameOfAValueWithoutTolerance()
    {
        VirtualFrames frames;
        QWidget window;
        Ticker::of(&window).setLeavesOutUnseen(true);
        Animated<double> coarse(&window, 0), plain(&window, 0);
        // A hundredth a frame.
        coarse.setTolerance(0.5);
        int steps = 0;
        coarse.onChange([&] { ++steps; });
        // Moving 1 in 100 frames at 60 Hz is 0.01 a frame, far below the 2 * 0.5 = 1 that would
        // make a frame worth showing.
        coarse.set(1, Curve::linear(100.0 / 60));
        frames.advance(1.0 / 60);
        // The first frame of a move is shown regardless of distance; the four after it are held,
        // so the count stays at 1.
        QCOMPARE(steps, 1);
        frames.advance(4.0 / 60);
        QCOMPARE(steps, 1);
        plain.set(1, Curve::linear(100.0 / 60));
        frames.advance(4.0 / 60);
        // `plain` has no tolerance, so its four frames are all shown, and `coarse` is stepped
        // along with them: 1 + 4 = 5.
        QCOMPARE(steps, 5);
        // Stopped in a held frame, they leave the timer.
        plain.snap(1);
        frames.advance(2.0 / 60);
        coarse.snap(1);
        frames.advance(2.0 / 60);
        QCOMPARE(frames.runningCount(), 0);
    }

    // A value destroyed during its move must take itself out of the window's ticker, since the
    // window lives on and its next frame would otherwise step an object that is gone.
    void destroyedMidFlightLeavesTheTicker()
    {
        VirtualFrames frames;
        QWidget window;
        {
            Animated<double> x(&window);
            x.set(1, Motion::soft);
        }
        frames.advance(0.1);
        QCOMPARE(frames.runningCount(), 0);
    }

    // Turning animations off ends the running moves in every window immediately: values jump to
    // their targets, change callbacks fire, and the timers stop without another frame.
    void animationsOffFinishesEverythingAtOnce()
    {
        VirtualFrames frames;
        QWidget window, other;
        Animated<QRectF> rect(&window, QRectF(0, 0, 10, 10));
        Animated<QColor> colour(&other, Qt::black);
        int changes = 0;
        colour.onChange([&] { ++changes; });
        rect.set(QRectF(5, 5, 100, 40), Motion::soft);
        colour.set(Qt::white, Motion::live);
        frames.advance(0.05);
        Motion::setAnimationsOff(true);
        QVERIFY(!rect.moving());
        QVERIFY(!colour.moving());
        QCOMPARE(rect.value(), QRectF(5, 5, 100, 40));
        QCOMPARE(colour.value(), QColor(Qt::white));
        QVERIFY(changes > 0);
        QCOMPARE(frames.runningCount(), 0);
        // While the switch is off, even an explicit withAnimation snaps.
        withAnimation(Motion::soft, [&] { rect.set(QRectF()); });
        QVERIFY(!rect.moving());
        QCOMPARE(rect.value(), QRectF());
    }

    // `kind` selects the case of the switch below; only that one value is set in motion, and the
    // others stay at rest.
    void valueTypesMoveEveryPart_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("point") << 0;
        QTest::newRow("size") << 1;
        QTest::newRow("colour") << 2;
    }
    void valueTypesMoveEveryPart()
    {
        QFETCH(int, kind);
        VirtualFrames frames;
        QWidget window;
        Animated<QPointF> point(&window, QPointF(0, 0));
        Animated<QSizeF> size(&window, QSizeF(10, 10));
        Animated<QColor> colour(&window, QColor(0, 0, 0, 0));
        // The fraction of the way covered after 0.1 s: starting at -1, the offset left over is
        // added to 1. Each part must be at its start plus this share of its own distance.
        const double share = 1 + Motion::soft.sample({-1, 0}, 0.1).offset;
        switch (kind) {
        case 0:
            point.set(QPointF(100, -50), Motion::soft);
            frames.advance(0.1);
            QVERIFY(std::abs(point.value().x() - 100 * share) < 1e-9);
            QVERIFY(std::abs(point.value().y() + 50 * share) < 1e-9);
            break;
        case 1:
            size.set(QSizeF(110, 10), Motion::soft);
            frames.advance(0.1);
            QVERIFY(std::abs(size.value().width() - (10 + 100 * share)) < 1e-9);
            // The height starts and ends at 10, so it must not drift while the width moves.
            QCOMPARE(size.value().height(), 10.0);
            break;
        default:
            colour.set(QColor(255, 0, 0, 255), Motion::soft);
            frames.advance(0.1);
            // Red follows the same share as alpha, which shows that the channels are blended as
            // they are, not multiplied by alpha. The margin is wider here because QColor stores
            // its channels in 16 bits.
            QVERIFY(std::abs(colour.value().redF() - share) < 1e-3);
            QVERIFY(std::abs(colour.value().alphaF() - share) < 1e-3);
            QCOMPARE(colour.value().greenF(), 0.0f);
            break;
        }
        frames.advance(3);
        QVERIFY(!point.moving() && !size.moving() && !colour.moving());
    }

    // pop swings past its target, which for white would mean channels above 1. The colour handed
    // out must be held within range on each frame of the swing.
    void overshootingColourStaysInRange()
    {
        VirtualFrames frames;
        QWidget window;
        Animated<QColor> colour(&window, QColor(0, 0, 0));
        colour.set(QColor(255, 255, 255), Motion::pop);
        for (int i = 0; i < 60; ++i) {
            frames.advance(1.0 / 60);
            QVERIFY(colour.value().isValid());
            QVERIFY(colour.value().redF() <= 1.0f);
        }
    }
};

QTEST_MAIN(TestAnimated)
#include "tst_animated.moc"
