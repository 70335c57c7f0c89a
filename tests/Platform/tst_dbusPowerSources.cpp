/*
 * Checks battery readings from both places they can come from: the properties of a UPower device
 * and the kernel's power-supply folder. The device tests pass property maps straight to the
 * conversion, and the folder tests build a temporary folder with the same layout, so neither needs
 * real hardware. The last two tests go through a whole object, given a bus connection that is not
 * connected, so that the folder has to answer.
 */
#include "Platform/Linux/DBusPowerSources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A power-supply folder laid out like the kernel's: one folder per supply, one file per
// attribute.
struct SupplyFolder {
    QTemporaryDir dir;

    // Each value ends with a newline as in the kernel's files, so the reader has to trim it. A
    // failed check in here only leaves this helper, and the calling test goes on.
    void add(const QString& supply, const QMap<QString, QString>& attributes)
    {
        QDir(dir.path()).mkpath(supply);
        for (auto it = attributes.begin(); it != attributes.end(); ++it) {
            QFile file(dir.filePath(supply + '/' + it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write((it.value() + '\n').toUtf8());
        }
    }
};

} // namespace

class TestDBusPowerSources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void upowerDevice_data()
    {
        QTest::addColumn<QVariantMap>("device");
        QTest::addColumn<bool>("onBattery");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<int>("minutes");

        // The base device that the other rows alter in one or two properties. 87.6 percent is
        // expected as 88, and 5700 seconds as 95 minutes.
        const QVariantMap laptop{{"Type", 2u}, {"PowerSupply", true}, {"IsPresent", true}, {"Percentage", 87.6},
                                 {"State", 2u}, {"TimeToEmpty", qlonglong(5700)}};
        QVariantMap charging = laptop;
        charging["State"] = 1u;
        charging["TimeToEmpty"] = qlonglong(0);
        QVariantMap mouse = laptop;
        // A battery that does not power the computer is left out, although everything else matches
        // the laptop's.
        mouse["PowerSupply"] = false;
        QVariantMap ups = laptop;
        ups["Type"] = 3u;
        QVariantMap emptyBay = laptop;
        emptyBay["IsPresent"] = false;
        QVariantMap wild = laptop;
        // Values outside the range are brought back into it: 140 percent becomes 100, and a
        // negative time becomes 0.
        wild["Percentage"] = 140.0;
        wild["TimeToEmpty"] = qlonglong(-60);

        QTest::newRow("discharging laptop") << laptop << true << true << 88 << false << 95;
        QTest::newRow("charging on mains") << charging << false << true << 88 << true << 0;
        QTest::newRow("mouse battery") << mouse << true << false << 0 << false << 0;
        QTest::newRow("ups") << ups << true << false << 0 << false << 0;
        QTest::newRow("empty bay") << emptyBay << true << false << 0 << false << 0;
        QTest::newRow("out-of-range values") << wild << true << true << 100 << false << 0;
        QTest::newRow("no properties") << QVariantMap() << true << false << 0 << false << 0;
    }
    void upowerDevice()
    {
        QFETCH(QVariantMap, device);
        QFETCH(bool, onBattery);
        QFETCH(bool, taken);
        QFETCH(int, capacity);
        QFETCH(bool, charging);
        QFETCH(int, minutes);
        const auto source = DBusPowerSources::fromUPowerDevice(device, onBattery);
        QCOMPARE(source.has_value(), taken);
        // For devices that are not taken the remaining columns are only fillers, and there is no
        // source to look into.
        if (!source)
            return;
        QVERIFY(source->internalBattery);
        QCOMPARE(source->currentCapacity, capacity);
        QCOMPARE(source->maxCapacity, 100);
        // Mains power follows the flag passed beside the device, not the device's own state.
        QCOMPARE(source->acPower, !onBattery);
        QCOMPARE(source->isCharging, charging);
        QCOMPARE(source->timeToEmpty, minutes);
    }

    // Only BAT0 may remain: BAT1 is not present, the third battery belongs to a device, and the
    // other two supplies are no batteries. Mains power comes from the "online" file of AC, even
    // though BAT0 reports that it is discharging. The time left is 30000000 / 10000000 = 3 hours,
    // or 180 minutes.
    void kernelFolder()
    {
        SupplyFolder folder;
        folder.add("AC", {{"type", "Mains"}, {"online", "1"}});
        folder.add("BAT0", {{"type", "Battery"}, {"capacity", "87"}, {"status", "Discharging"},
                            {"energy_now", "30000000"}, {"power_now", "10000000"}});
        folder.add("BAT1", {{"type", "Battery"}, {"present", "0"}, {"capacity", "50"}});
        folder.add("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "20"}});
        folder.add("ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "0"}});
        const auto list = DBusPowerSources::readPowerSupplyFolder(folder.dir.path());
        QVERIFY(list);
        QCOMPARE(list->size(), 1);
        const PowerSource& bat = list->first();
        QCOMPARE(bat.currentCapacity, 87);
        QVERIFY(bat.acPower);
        QVERIFY(!bat.isCharging);
        QCOMPARE(bat.timeToEmpty, 180);
    }

    // Charge and current would give 2000000 / 1000000 = 2 hours, but a charging battery has no
    // time to empty, so 0 is expected. The capacity of -3 is raised to 0.
    void kernelFolderChargingFromCharge()
    {
        SupplyFolder folder;
        folder.add("ADP1", {{"type", "Mains"}, {"online", "0"}});
        folder.add("BAT0", {{"type", "Battery"}, {"capacity", "-3"}, {"status", "Charging"},
                            {"charge_now", "2000000"}, {"current_now", "1000000"}});
        const auto list = DBusPowerSources::readPowerSupplyFolder(folder.dir.path());
        QCOMPARE(list->size(), 1);
        QCOMPARE(list->first().currentCapacity, 0);
        QVERIFY(list->first().isCharging);
        QVERIFY(!list->first().acPower);
        QCOMPARE(list->first().timeToEmpty, 0);
    }

    // A folder without supplies is a valid answer with no batteries, while a missing folder gives
    // no answer at all. Callers can tell the two apart.
    void kernelFolderAbsentOrEmpty()
    {
        QTemporaryDir empty;
        QCOMPARE(DBusPowerSources::readPowerSupplyFolder(empty.path()), QList<PowerSource>());
        QVERIFY(!DBusPowerSources::readPowerSupplyFolder(empty.filePath("missing")));
    }

    void withoutUPowerTheKernelFolderAnswers()
    {
        SupplyFolder folder;
        folder.add("BAT0", {{"type", "Battery"}, {"capacity", "64"}});
        // No connection was ever opened under this name, so it is not connected and UPower cannot
        // be asked.
        DBusPowerSources sources(QDBusConnection(QString()), folder.dir.path());
        QCOMPARE(sources.sources()->size(), 1);
        QVERIFY(!sources.lowPowerMode());
    }

    // The program's own sources are made before the bus is reached: until then they know
    // nothing, and what the later reading finds is announced.
    void sourcesFollowTheBusWhenTold()
    {
        SupplyFolder folder;
        folder.add("BAT0", {{"type", "Battery"}, {"capacity", "64"}});
        DBusPowerSources sources(folder.dir.path());
        // The spy has to be in place before follow(), or the announcement made there would be
        // missed.
        QSignalSpy changed(&sources, &PowerSources::sourcesChanged);
        QVERIFY(!sources.sources());
        sources.follow(QDBusConnection(QString()));
        // One reading makes one announcement, and the new values can be read by then.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(sources.sources()->size(), 1);
        QCOMPARE(sources.sources()->first().currentCapacity, 64);
    }
};

QTEST_MAIN(TestDBusPowerSources)
#include "tst_dbusPowerSources.moc"
