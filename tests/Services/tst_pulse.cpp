#include "Services/Activity.h"
#include "Services/Battery.h"
#include "Services/Pulse.h"
#include "fakes/FakeHostLoad.h"
#include "fakes/FakePowerSources.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QStandardPaths>
#include <QtTest>

namespace {

PowerSource battery(int level, bool ac, bool charging)
{
    PowerSource source;
    source.internalBattery = true;
    source.currentCapacity = level;
    source.acPower = ac;
    source.isCharging = charging;
    return source;
}

// The sampler on fixed readings and virtual time; a desktop machine unless given a battery.
struct Machine : TempConfig {
    explicit Machine(std::optional<PowerSource> source = std::nullopt)
    {
        if (source)
            power.change(QList<PowerSource>{*source});
    }
    VirtualTime time;
    FakeHostLoad host;
    FakePowerSources power;
    Activity activity{config};
    Battery battery{power, activity};
    Pulse pulse{host, battery};
};

// Counter readings that add `busy` of every 100 ticks, from a start of (0, 0).
QList<ProcessorTicks> loads(const QList<double>& busy)
{
    QList<ProcessorTicks> list{{0, 0}};
    double b = 0, t = 0;
    for (double share : busy) {
        b += share * 100;
        t += 100;
        list.append({b, t});
    }
    return list;
}

} // namespace

class TestPulse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Nothing is read before a watcher comes; the first sample 0.4 s after, then one a second,
    // each against the reading before.
    void sampling()
    {
        Machine m;
        m.host.samples = loads({0.25, 0.5, 1.0});
        QCOMPARE(m.host.reads, 0);
        QCOMPARE(m.pulse.history(), QList<double>(40, 0.0));
        m.pulse.watch();
        QCOMPARE(m.host.reads, 1);
        QCOMPARE(m.pulse.power(), 0.5);
        QCOMPARE(m.pulse.cpu(), 0.0);
        QCOMPARE(m.pulse.filled(), 0);
        m.time.advance(0.4);
        QCOMPARE(m.pulse.cpu(), 0.25);
        QCOMPARE(m.pulse.filled(), 1);
        m.time.advance(0.6);
        QCOMPARE(m.pulse.cpu(), 0.5);
        m.time.advance(1);
        QCOMPARE(m.pulse.cpu(), 1.0);
        QCOMPARE(m.pulse.filled(), 3);
        QCOMPARE(m.pulse.history().size(), 40);
        QCOMPARE(m.pulse.history().mid(37), (QList<double>{0.25, 0.5, 1.0}));
        QCOMPARE(m.pulse.history().first(), 0.0);
        // 50 more samples: the series keeps 40, `filled` stops at 40.
        m.time.advance(50);
        QCOMPARE(m.pulse.history().size(), 40);
        QCOMPARE(m.pulse.powerHistory().size(), 40);
        QCOMPARE(m.pulse.filled(), 40);
    }

    // A failed reading skips the sample; a counter that did not grow adds no processor point
    // but the second series and `filled` still move.
    void readingsThatGiveNothing()
    {
        Machine m;
        m.host.samples = {{0, 0}, {50, 100}, {50, 100}};
        m.pulse.watch();
        m.time.advance(0.4);
        QCOMPARE(m.pulse.cpu(), 0.5);
        QCOMPARE(m.pulse.filled(), 1);
        m.host.used = 0.75;
        m.time.advance(0.6);
        QCOMPARE(m.pulse.history().mid(38), (QList<double>{0.0, 0.5}));
        QCOMPARE(m.pulse.powerHistory().last(), 0.75);
        QCOMPARE(m.pulse.filled(), 2);
        m.host.failing = true;
        m.host.used = 0.9;
        m.time.advance(1);
        QCOMPARE(m.pulse.filled(), 2);
        QCOMPARE(m.pulse.power(), 0.75);
        // A failed memory reading counts as 0.
        m.host.failing = false;
        m.host.used = std::nullopt;
        m.time.advance(1);
        QCOMPARE(m.pulse.power(), 0.0);
        QCOMPARE(m.pulse.filled(), 3);
    }

    // Counters that step back (a wrap) or jump give loads within 0...1.
    void loadStaysWithinRange()
    {
        Machine m;
        m.host.samples = {{100, 100}, {50, 200}, {400, 300}};
        m.pulse.watch();
        m.time.advance(0.4);
        QCOMPARE(m.pulse.cpu(), 0.0);
        m.time.advance(0.6);
        QCOMPARE(m.pulse.cpu(), 1.0);
    }

    // On a machine with a battery the second series is its level, refilled flat at each start;
    // memory is never read.
    void batteryLevel()
    {
        Machine m(battery(64, false, false));
        m.host.samples = loads({0.1});
        m.pulse.watch();
        QCOMPARE(m.pulse.power(), 0.64);
        QCOMPARE(m.pulse.powerHistory(), QList<double>(40, 0.64));
        m.power.change(QList<PowerSource>{battery(63, false, false)});
        m.time.advance(1);
        QCOMPARE(m.pulse.powerHistory().last(), 0.63);
        QCOMPARE(m.host.memoryReads, 0);
    }

    // Watchers share one timer; the last to leave stops it, and a sample already scheduled
    // then does nothing. A new start counts `filled` from 0 again.
    void watchers()
    {
        Machine m;
        m.host.samples = loads({0.2, 0.4, 0.6, 0.8});
        m.pulse.unwatch();
        QCOMPARE(m.pulse.watchers(), 0);
        m.pulse.watch();
        m.pulse.watch();
        QCOMPARE(m.host.reads, 1);
        m.pulse.unwatch();
        QVERIFY(m.pulse.sampling());
        m.time.advance(1);
        QCOMPARE(m.pulse.filled(), 2);
        m.pulse.unwatch();
        QVERIFY(!m.pulse.sampling());
        const int reads = m.host.reads;
        m.time.advance(10);
        QCOMPARE(m.host.reads, reads);
        QCOMPARE(m.time.pendingCount(), 0);
        m.pulse.watch();
        QCOMPARE(m.pulse.filled(), 0);
        QCOMPARE(m.pulse.history().mid(38), (QList<double>{0.2, 0.4}));
        m.pulse.unwatch();
        m.pulse.unwatch();
        QCOMPARE(m.pulse.watchers(), 0);
    }
};

QTEST_MAIN(TestPulse)
#include "tst_pulse.moc"
