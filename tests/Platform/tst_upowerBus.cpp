#include "Platform/Linux/DBusPowerSources.h"
#include "Services/Activity.h"
#include "Services/Battery.h"
#include "fakes/TempConfig.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Stand-ins for UPower and power-profiles-daemon on the test's private session bus, with the
// names, paths and properties the real daemons publish on the system bus.
class FakeUPower : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(bool OnBattery MEMBER onBattery)
public:
    bool onBattery = true;
    QList<QDBusObjectPath> devices;
public Q_SLOTS:
    QList<QDBusObjectPath> EnumerateDevices() { return devices; }
Q_SIGNALS:
    void DeviceAdded(const QDBusObjectPath& path);
};

class FakeDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(uint Type MEMBER type)
    Q_PROPERTY(bool PowerSupply MEMBER powerSupply)
    Q_PROPERTY(bool IsPresent MEMBER isPresent)
    Q_PROPERTY(double Percentage MEMBER percentage)
    Q_PROPERTY(uint State MEMBER state)
    Q_PROPERTY(qlonglong TimeToEmpty MEMBER timeToEmpty)
public:
    uint type = 2;
    bool powerSupply = true;
    bool isPresent = true;
    double percentage = 64;
    uint state = 2;
    qlonglong timeToEmpty = 3600;
};

class FakeProfiles : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile MEMBER activeProfile)
public:
    QString activeProfile = "balanced";
};

namespace {

void announce(const QString& path, const QString& interface, const QVariantMap& changed)
{
    auto signal = QDBusMessage::createSignal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << interface << changed << QStringList();
    QVERIFY(QDBusConnection::sessionBus().send(signal));
}

} // namespace

class TestUPowerBus : public QObject {
    Q_OBJECT
private:
    FakeUPower upower_;
    FakeDevice battery_;
    FakeProfiles profiles_;
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase()
    {
        auto bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        const auto exports = QDBusConnection::ExportAllContents;
        upower_.devices = {QDBusObjectPath("/org/freedesktop/UPower/devices/battery_BAT0")};
        QVERIFY(bus.registerObject("/org/freedesktop/UPower", &upower_, exports));
        QVERIFY(bus.registerObject("/org/freedesktop/UPower/devices/battery_BAT0", &battery_, exports));
        QVERIFY(bus.registerObject("/net/hadess/PowerProfiles", &profiles_, exports));
        QVERIFY(bus.registerService("org.freedesktop.UPower"));
        QVERIFY(bus.registerService("net.hadess.PowerProfiles"));
    }

    void readsBatteriesAndProfile()
    {
        DBusPowerSources sources(QDBusConnection::sessionBus(), dir_.filePath("none"));
        const auto list = sources.sources();
        QVERIFY(list);
        QCOMPARE(list->size(), 1);
        QCOMPARE(list->first().currentCapacity, 64);
        QCOMPARE(list->first().timeToEmpty, 60);
        QVERIFY(!list->first().acPower);
        QVERIFY(!sources.lowPowerMode());
        profiles_.activeProfile = "power-saver";
        QVERIFY(sources.lowPowerMode());
        profiles_.activeProfile = "balanced";
    }

    void daemonSignalsAnnounceChanges()
    {
        DBusPowerSources sources(QDBusConnection::sessionBus(), dir_.filePath("none"));
        QSignalSpy changed(&sources, &PowerSources::sourcesChanged);
        QSignalSpy profile(&sources, &PowerSources::lowPowerModeChanged);
        announce("/org/freedesktop/UPower/devices/battery_BAT0", "org.freedesktop.UPower.Device",
                 {{"Percentage", 65.0}});
        QTRY_COMPARE(changed.count(), 1);
        Q_EMIT upower_.DeviceAdded(QDBusObjectPath("/org/freedesktop/UPower/devices/battery_BAT1"));
        QTRY_COMPARE(changed.count(), 2);
        announce("/net/hadess/PowerProfiles", "net.hadess.PowerProfiles", {{"ActiveProfile", "power-saver"}});
        QTRY_COMPARE(profile.count(), 1);
    }

    void pluggingInFlashesCharging()
    {
        TempConfig settings;
        Activity activity(settings.config);
        DBusPowerSources sources(QDBusConnection::sessionBus(), dir_.filePath("none"));
        Battery monitor(sources, activity);
        QVERIFY(monitor.hasBattery());
        QVERIFY(!monitor.onAC());

        upower_.onBattery = false;
        battery_.state = 1;
        announce("/org/freedesktop/UPower", "org.freedesktop.UPower", {{"OnBattery", false}});
        QTRY_VERIFY(activity.charging());
        QVERIFY(monitor.charging());
        QCOMPARE(monitor.minutesLeft(), std::optional<int>(60));
    }
};

QTEST_MAIN(TestUPowerBus)
#include "tst_upowerBus.moc"
