/*
 * Checks how the battery monitor turns lists of power sources into a level, a mains state and a
 * time left, and when it makes the activity hub show its charging flash. A monitor reads the
 * fake's list once as it is built, so cases fill the list first; change() then delivers later
 * reads. A flash needs a step from battery to mains between two known states, and virtual time
 * lets it end without waiting.
 */
#include "Services/Activity.h"
#include "Services/Battery.h"
#include "fakes/FakePowerSources.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Sets mains power only; isCharging is a separate flag that a case sets itself.
PowerSource battery(int current, bool ac, int maxCapacity = 100)
{
    PowerSource source;
    source.internalBattery = true;
    source.currentCapacity = current;
    source.maxCapacity = maxCapacity;
    source.acPower = ac;
    return source;
}

// The hub the monitor announces to, on settings of its own and on virtual time.
struct Machine : TempConfig {
    // Members are built in this order, after the base class that provides config. Virtual time has
    // to be in place before the hub that runs on it, and the hub before the spy that connects to
    // it.
    VirtualTime time;
    Activity activity{config};
    FakePowerSources power;
    // The charging flash is the only thing these tests can make the hub publish.
    QSignalSpy hubChanges{&activity, &Activity::changed};
};

} // namespace

class TestBattery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The level is current × 100 / maximum, cut to a whole number and held between 0 and 100. A
    // maximum of 0 or less cannot divide, so the current value is taken as the percentage.
    void level_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("level");
        QTest::newRow("87 of 100") << 87 << 100 << 87;
        // 50 × 100 / 80 is 62.5, which is cut and not rounded.
        QTest::newRow("truncates") << 50 << 80 << 62;
        QTest::newRow("maximum 0 takes the current") << 42 << 0 << 42;
        QTest::newRow("above the maximum") << 150 << 100 << 100;
        QTest::newRow("maximum 0, current above 100") << 250 << 0 << 100;
        QTest::newRow("negative current") << -5 << 100 << 0;
        QTest::newRow("negative maximum") << 40 << -1 << 40;
        // INT_MAX × 100 does not fit an int, so the product needs a wider type.
        QTest::newRow("no overflow") << INT_MAX << INT_MAX << 100;
    }
    void level()
    {
        QFETCH(int, current);
        QFETCH(int, maximum);
        QFETCH(int, level);
        Machine machine;
        machine.power.list = QList<PowerSource>{battery(current, false, maximum)};
        Battery monitor(machine.power, machine.activity);
        QCOMPARE(monitor.level(), level);
        QVERIFY(monitor.hasBattery());
    }

    void minutesLeft_data()
    {
        // Zero and negative times both mean that there is no estimate, and give no value rather
        // than 0 minutes.
        QTest::addColumn<int>("timeToEmpty");
        QTest::addColumn<std::optional<int>>("minutes");
        QTest::newRow("no estimate") << -1 << std::optional<int>();
        QTest::newRow("zero") << 0 << std::optional<int>();
        QTest::newRow("95") << 95 << std::optional<int>(95);
    }
    void minutesLeft()
    {
        QFETCH(int, timeToEmpty);
        QFETCH(std::optional<int>, minutes);
        Machine machine;
        PowerSource source = battery(60, false);
        source.timeToEmpty = timeToEmpty;
        // Set while mains power is off, so charging() must follow this flag and not the mains
        // state.
        source.isCharging = true;
        machine.power.list = QList<PowerSource>{source};
        Battery monitor(machine.power, machine.activity);
        QCOMPARE(monitor.minutesLeft(), minutes);
        QVERIFY(monitor.charging());
    }

    void connectingPowerFlashesOncePerConnection()
    {
        Machine machine;
        machine.power.list = QList<PowerSource>{battery(50, false)};
        Battery monitor(machine.power, machine.activity);
        // The same state again is no step, so nothing is announced.
        machine.power.change(QList<PowerSource>{battery(50, false)});
        QCOMPARE(machine.hubChanges.count(), 0);

        machine.power.change(QList<PowerSource>{battery(51, true)});
        QVERIFY(machine.activity.charging());
        QVERIFY(monitor.onAC());
        QCOMPARE(monitor.level(), 51);
        // After 3 seconds the flash ends. The next read is still on mains, and must not start
        // another.
        machine.time.advance(3);
        machine.power.change(QList<PowerSource>{battery(52, true)});
        QVERIFY(!machine.activity.charging());
        QCOMPARE(machine.hubChanges.count(), 2); // up, then down after 3 s
    }

    void startingOnPowerAnnouncesNothing()
    {
        Machine machine;
        // The first read has nothing before it to compare with, so mains power there is just the
        // starting state.
        machine.power.list = QList<PowerSource>{battery(80, true)};
        Battery monitor(machine.power, machine.activity);
        QVERIFY(monitor.onAC());
        QCOMPARE(machine.hubChanges.count(), 0);
    }

    void aReadWithoutInformationIsNotTheFirstRead()
    {
        Machine machine;
        // No value means that the system told nothing, unlike an empty list. The read that follows
        // is then still the first, and being on mains in it is no connection.
        machine.power.list = std::nullopt;
        Battery monitor(machine.power, machine.activity);
        QVERIFY(!monitor.hasBattery());
        machine.power.change(QList<PowerSource>{battery(80, true)});
        QCOMPARE(machine.hubChanges.count(), 0);
    }

    void eachBatteryComparesWithTheOneBefore()
    {
        Machine machine;
        Battery monitor(machine.power, machine.activity);
        // Both batteries come in one read. The second is on mains and the first was not, which
        // counts as a connection, and the last one's level of 70 stays.
        machine.power.change(QList<PowerSource>{battery(30, false), battery(70, true)});
        QCOMPARE(monitor.level(), 70);
        QCOMPARE(machine.hubChanges.count(), 1);
    }

    void aMachineWithoutBatteryReportsNone()
    {
        Machine machine;
        PowerSource ups = battery(90, true);
        // Only internal batteries count, so a UPS changes neither the level nor the mains state,
        // even on mains.
        ups.internalBattery = false;
        machine.power.list = QList<PowerSource>{ups};
        Battery monitor(machine.power, machine.activity);
        machine.power.change(QList<PowerSource>{});
        machine.power.change(QList<PowerSource>{ups});
        QVERIFY(!monitor.hasBattery());
        QCOMPARE(monitor.level(), 0);
        QVERIFY(!monitor.onAC());
        QCOMPARE(machine.hubChanges.count(), 0);
    }

    void batterySeenOnceStaysSeen()
    {
        Machine machine;
        machine.power.list = QList<PowerSource>{battery(40, false)};
        Battery monitor(machine.power, machine.activity);
        // An empty list after a battery was seen leaves the last known values in place.
        machine.power.change(QList<PowerSource>{});
        QVERIFY(monitor.hasBattery());
        QCOMPARE(monitor.level(), 40);
    }

    void lowPowerFollowsTheSystemWithoutARead()
    {
        Machine machine;
        machine.power.lowPower = true;
        Battery monitor(machine.power, machine.activity);
        QVERIFY(monitor.lowPower());
        // The list is changed without a delivery. The monitor still knows no battery after the
        // switch, which shows that low power alone does not cause a read.
        machine.power.list = QList<PowerSource>{battery(10, false)};
        machine.power.switchLowPower(false);
        QVERIFY(!monitor.lowPower());
        QVERIFY(!monitor.hasBattery());
    }

    void thisMachine()
    {
        // Must come before the shared objects are first used, so that standard paths lead to test
        // folders and not to the user's own.
        QStandardPaths::setTestModeEnabled(true);
        Battery& monitor = Battery::shared();
        // Real values on a machine with a battery cannot be foreseen, so only one without can be
        // checked.
        if (monitor.hasBattery())
            QSKIP("this machine has a battery");
        QCOMPARE(monitor.level(), 0);
        QVERIFY(!monitor.charging());
        QVERIFY(!Activity::shared().charging());
    }
};

QTEST_MAIN(TestBattery)
#include "tst_battery.moc"
