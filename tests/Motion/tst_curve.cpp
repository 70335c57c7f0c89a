/*
 * Checks the maths of motion: springs given by response and damping, timing curves that map time
 * to progress, and the Curve type that wraps either one. A state is the offset from the target
 * together with a velocity, so a move starts at a nonzero offset and ends at 0. Springs are
 * compared with a numerical solution, slopes with finite differences, and the named curves with
 * springs built from their expected values.
 */
#include "Motion/Curve.h"
#include "Motion/Motion.h"

#include <QtTest>

namespace {

// The damped oscillator x'' = −ω²x − 2ζωx' integrated numerically (RK4 with small steps), as an
// independent check of the closed form.
Spring::State integrate(const Spring& spring, Spring::State state, double seconds)
{
    const double w = spring.omega();
    const double z = spring.dampingFraction();
    auto accel = [&](double x, double v) { return -w * w * x - 2 * z * w * v; };
    // For the longest time tested, 1 s, a step is 0.00005 s, which keeps the integration error
    // well below the margins used later.
    const int steps = 20000;
    const double h = seconds / steps;
    double x = state.offset, v = state.velocity;
    for (int i = 0; i < steps; ++i) {
        // Each stage estimates slopes for offset and velocity from the stage before; x and v may
        // only be updated once all four are known.
        const double k1x = v, k1v = accel(x, v);
        const double k2x = v + h / 2 * k1v, k2v = accel(x + h / 2 * k1x, v + h / 2 * k1v);
        const double k3x = v + h / 2 * k2v, k3v = accel(x + h / 2 * k2x, v + h / 2 * k2v);
        const double k4x = v + h * k3v, k4v = accel(x + h * k3x, v + h * k3v);
        // The two midpoint estimates count double, so the weights 1, 2, 2, 1 add up to 6.
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    return {x, v};
}

} // namespace

class TestCurve : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void springMatchesTheOscillator_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("velocity");
        // The rows cover damping below, at and above 1, where the solution takes different forms,
        // as well as starts in motion and a start exactly on the target.
        QTest::newRow("underdamped live") << 0.42 << 0.8 << -100.0 << 0.0;
        QTest::newRow("underdamped pop, moving") << 0.44 << 0.64 << 40.0 << -300.0;
        QTest::newRow("critically damped") << 0.3 << 1.0 << 50.0 << 120.0;
        QTest::newRow("overdamped") << 0.5 << 1.6 << -20.0 << 80.0;
        QTest::newRow("at the target, pushed") << 0.3 << 0.88 << 0.0 << 500.0;
    }
    void springMatchesTheOscillator()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        QFETCH(double, offset);
        QFETCH(double, velocity);
        const Spring spring(response, damping);
        for (double t : {0.016, 0.1, 0.25, 0.5, 1.0}) {
            const Spring::State closed = spring.at({offset, velocity}, t);
            const Spring::State numeric = integrate(spring, {offset, velocity}, t);
            QVERIFY2(std::abs(closed.offset - numeric.offset) < 1e-6, qPrintable(QString::number(t)));
            // The margin is wider than for the offset because velocities reach larger values.
            QVERIFY2(std::abs(closed.velocity - numeric.velocity) < 1e-4, qPrintable(QString::number(t)));
        }
    }

    void underdampedOvershootsCriticalDoesNot()
    {
        // The lowest offset in 2 s after a release from rest at 100. A negative result means that
        // the spring went past its target.
        auto lowest = [](const Spring& spring) {
            double low = 0;
            for (double t = 0; t < 2; t += 0.001)
                low = std::min(low, spring.at({100, 0}, t).offset);
            return low;
        };
        // With damping 0.64 the swing past the target is about 7 percent, so roughly -7 from 100.
        QVERIFY(lowest(Spring(0.44, 0.64)) < -5);
        // Without overshoot the offset approaches 0 from above; the tiny margin only allows for
        // rounding.
        QVERIFY(lowest(Spring(0.3, 1.0)) > -1e-9);
        QVERIFY(lowest(Spring(0.5, 1.6)) > -1e-9);
    }

    void namedCurves_data()
    {
        // A spring's state after a fixed time from a fixed start pins both of its values.
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("expectedOffset");
        QTest::addColumn<double>("expectedVelocity");
        // Samples the named curve and a spring built from the expected response and damping at the
        // same moment. The test function then only compares the numbers.
        auto row = [](const char* name, const Curve& curve, double response, double damping) {
            const Curve::State a = curve.sample({1, 0}, 0.1);
            const Curve::State b = Spring(response, damping).at({1, 0}, 0.1);
            QTest::newRow(name) << a.offset << a.velocity << b.offset << b.velocity;
        };
        row("soft", Motion::soft, 0.3, 0.88);
        row("live", Motion::live, 0.42, 0.8);
        row("pane", Motion::pane, 0.44, 0.76);
        row("pop", Motion::pop, 0.44, 0.64);
        row("quick", Motion::quick, 0.2, 0.9);
    }
    void namedCurves()
    {
        QFETCH(double, offset);
        QFETCH(double, velocity);
        QFETCH(double, expectedOffset);
        QFETCH(double, expectedVelocity);
        QCOMPARE(offset, expectedOffset);
        QCOMPARE(velocity, expectedVelocity);
    }

    void timingCurves_data()
    {
        // An index into the `pace` array of the test function, so the rows and that array must
        // keep the same order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("atQuarter");
        QTest::newRow("linear") << 0 << 0.25;
        QTest::newRow("ease in starts slowly") << 1 << 0.0935;
        QTest::newRow("ease out starts quickly") << 2 << 0.3781;
        QTest::newRow("ease in-out") << 3 << 0.1291;
    }
    void timingCurves()
    {
        QFETCH(int, kind);
        QFETCH(double, atQuarter);
        const TimingCurve pace[] = {TimingCurve::linear(), TimingCurve::easeIn(), TimingCurve::easeOut(),
            TimingCurve::easeInOut()};
        const TimingCurve& curve = pace[kind];
        // Both ends must be hit exactly, or a move would start with a jump or stop short of its
        // target.
        QCOMPARE(curve.progress(0), 0.0);
        QCOMPARE(curve.progress(1), 1.0);
        QVERIFY(std::abs(curve.progress(0.25) - atQuarter) < 1e-3);
        double last = 0;
        for (double t = 0.01; t <= 1; t += 0.01) {
            const double p = curve.progress(t);
            // Progress may stand still but not run backwards; the margin is for rounding.
            QVERIFY(p >= last - 1e-9);
            // The slope is estimated from points 0.00001 to either side. Near the end the right
            // one is held at 1, and the divisor uses the same limit, so the estimate stays correct
            // there.
            const double numeric = (curve.progress(std::min(1.0, t + 1e-5)) - curve.progress(t - 1e-5)) / (std::min(1.0, t + 1e-5) - (t - 1e-5));
            QVERIFY2(std::abs(curve.slope(t) - numeric) < 1e-3, qPrintable(QString::number(t)));
            last = p;
        }
    }

    void timedCurveCoversTheDistanceInItsDuration()
    {
        const Curve curve = Curve::easeIn(0.11);
        QCOMPARE(curve.sample({-1, 0}, 0).offset, -1.0);
        // Halfway through its time, an ease-in has covered less than half the distance.
        QVERIFY(curve.sample({-1, 0}, 0.055).offset < -0.5);
        QCOMPARE(curve.sample({-1, 0}, 0.11).offset, 0.0);
        // A timed curve rests when its duration is over: not yet at 0.1 s, but at 0.11 s.
        QVERIFY(!curve.atRest({-1, 0}, 0.1, 0.001));
        QVERIFY(curve.atRest({-1, 0}, 0.11, 0.001));
    }

    // During the delay the offset stays where it was even though the state has a velocity of 5.
    // Afterwards the curve runs as if started at the end of the delay: 0.17 - 0.07 = 0.1 s.
    void delayHoldsStill()
    {
        const Curve curve = Motion::live.delayed(0.07);
        QCOMPARE(curve.sample({-1, 5}, 0.05).offset, -1.0);
        QCOMPARE(curve.sample({-1, 5}, 0.07).offset, -1.0);
        QCOMPARE(curve.sample({-1, 5}, 0.17).offset, Motion::live.sample({-1, 5}, 0.1).offset);
        // Even a value already on its target isn't at rest during the delay, because its move has
        // yet to begin.
        QVERIFY(!curve.atRest({0, 0}, 0.05, 0.001));
    }

    void springRestsOnlyWhenSlowAndNear()
    {
        const Curve curve = Motion::pop;
        // Crossing the target fast is not rest.
        double crossing = 0;
        // Searches in steps of 0.0001 s for the first moment at or past the target, where the
        // offset is almost 0 but the speed is high.
        for (double t = 0; t < 1; t += 1e-4) {
            if (curve.sample({-100, 0}, t).offset >= 0) {
                crossing = t;
                break;
            }
        }
        // Fails if the spring never reached the target, in which case the check at `crossing`
        // would only test the start.
        QVERIFY(crossing > 0);
        QVERIFY(!curve.atRest({-100, 0}, crossing, 0.01));
        QVERIFY(curve.atRest({-100, 0}, 3.0, 0.01));
    }
};

QTEST_GUILESS_MAIN(TestCurve)
#include "tst_curve.moc"
