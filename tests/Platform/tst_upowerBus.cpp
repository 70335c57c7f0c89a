/*
 * Puts fake power services on the session bus and checks what DBusPowerSources, and Battery on top
 * of it, make of them. The fakes belong to the test class and are exported once, before the first
 * test, while each test builds its own reader. A test changes a fake's fields, sends the matching
 * signal and lets the event loop run until the reader has caught up. Since the fakes are shared, a
 * test puts back what it changed. The last test hands the UPower name to a service that never
 * replies and takes it back through a scope guard.
 */
#include "Platform/Linux/DBusPowerSources.h"
#include "Services/Activity.h"
#include "Services/Battery.h"
#include "fakes/TempConfig.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QScopeGuard>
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
    // A MEMBER property without a NOTIFY signal: assigning it changes what the next read over the
    // bus returns but tells nobody, so a test must also call announce().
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
    // In seconds: the tests expect 3600 to come out as 60 minutes.
    qlonglong timeToEmpty = 3600;
};

// UPower taking its calls and never answering, as a daemon that hangs.
class SilentUPower : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
public:
    bool asked = false;
public Q_SLOTS:
    void EnumerateDevices(const QDBusMessage& message)
    {
        // Without this QtDBus would send an empty reply as soon as the slot returns, and the
        // caller would have an answer instead of a wait.
        message.setDelayedReply(true);
        asked = true;
    }
};

class FakeProfiles : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile MEMBER activeProfile)
public:
    QString activeProfile = "balanced";
};

namespace {

// Sends by hand the standard signal for changed properties. Its three arguments are the interface,
// the new values and the names of properties whose values are withheld, here none. Set the fake's
// field first, so that a reader gets the same value whether it uses the signal or asks again.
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
    // The tests pass the path "none" in here, which is never created, so a battery of the machine
    // running the test can't get into the readings.
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase()
    {
        auto bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        const auto exports = QDBusConnection::ExportAllContents;
        // Must be the path battery_ is registered under below, as a client reaches the device
        // through this list.
        upower_.devices = {QDBusObjectPath("/org/freedesktop/UPower/devices/battery_BAT0")};
        QVERIFY(bus.registerObject("/org/freedesktop/UPower", &upower_, exports));
        QVERIFY(bus.registerObject("/org/freedesktop/UPower/devices/battery_BAT0", &battery_, exports));
        QVERIFY(bus.registerObject("/net/hadess/PowerProfiles", &profiles_, exports));
        // The names come after the objects, so whoever sees a name appear finds its objects in
        // place.
        QVERIFY(bus.registerService("org.freedesktop.UPower"));
        QVERIFY(bus.registerService("net.hadess.PowerProfiles"));
    }

    void readsBatteriesAndProfile()
    {
        DBusPowerSources sources(QDBusConnection::sessionBus(), dir_.filePath("none"));
        // Empty until the replies have come in through the event loop, hence the wait.
        QTRY_VERIFY(sources.sources());
        const auto list = sources.sources();
        QCOMPARE(list->size(), 1);
        QCOMPARE(list->first().currentCapacity, 64);
        QCOMPARE(list->first().timeToEmpty, 60);
        QVERIFY(!list->first().acPower);
        QVERIFY(!sources.lowPowerMode());
        profiles_.activeProfile = "power-saver";
        announce("/net/hadess/PowerProfiles", "net.hadess.PowerProfiles", {{"ActiveProfile", "power-saver"}});
        QTRY_VERIFY(sources.lowPowerMode());
        // Not announced: this reader is about to go, and the next test's reader starts from the
        // field.
        profiles_.activeProfile = "balanced";
    }

    void daemonSignalsAnnounceChanges()
    {
        DBusPowerSources sources(QDBusConnection::sessionBus(), dir_.filePath("none"));
        QSignalSpy changed(&sources, &PowerSources::sourcesChanged);
        QSignalSpy profile(&sources, &PowerSources::lowPowerModeChanged);
        // The first reading is announced too.
        QTRY_COMPARE(changed.count(), 1);
        battery_.percentage = 65;
        announce("/org/freedesktop/UPower/devices/battery_BAT0", "org.freedesktop.UPower.Device",
                 {{"Percentage", 65.0}});
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(sources.sources()->first().currentCapacity, 65);
        // Restores the shared value and also makes the reading after DeviceAdded differ from the
        // last one, 65.
        battery_.percentage = 64;
        // BAT1 is neither exported nor in the device list; the signal alone has to bring a new
        // reading.
        Q_EMIT upower_.DeviceAdded(QDBusObjectPath("/org/freedesktop/UPower/devices/battery_BAT1"));
        QTRY_COMPARE(changed.count(), 3);
        profiles_.activeProfile = "power-saver";
        announce("/net/hadess/PowerProfiles", "net.hadess.PowerProfiles", {{"ActiveProfile", "power-saver"}});
        QTRY_COMPARE(profile.count(), 1);
        QVERIFY(sources.lowPowerMode());
        profiles_.activeProfile = "balanced";
    }

    void pluggingInFlashesCharging()
    {
        TempConfig settings;
        Activity activity(settings.config);
        DBusPowerSources sources(QDBusConnection::sessionBus(), dir_.filePath("none"));
        Battery monitor(sources, activity);
        QTRY_VERIFY(monitor.hasBattery());
        QVERIFY(!monitor.onAC());
        QVERIFY(!activity.charging());

        // Both fields change before the single signal, which names only OnBattery; the battery's
        // new state gets no signal of its own.
        upower_.onBattery = false;
        battery_.state = 1;
        announce("/org/freedesktop/UPower", "org.freedesktop.UPower", {{"OnBattery", false}});
        QTRY_VERIFY(activity.charging());
        QVERIFY(monitor.charging());
        // The fake device publishes no time to full, so the 3600 seconds to empty are what gives
        // 60 here, even while charging.
        QCOMPARE(monitor.minutesLeft(), std::optional<int>(60));
        upower_.onBattery = true;
        battery_.state = 2;
    }

    // A daemon that takes the calls and never answers holds nothing up: the battery starts
    // unknown, and the kernel's folder stands in once the calls' limit has passed.
    void aDaemonThatNeverAnswersHoldsNothingUp()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        // A bus name has one owner at a time, so it must be free before the silent service can
        // take it.
        QVERIFY(session.unregisterService("org.freedesktop.UPower"));
        TempConfig settings;
        Activity activity(settings.config);
        // What starting takes at this machine's pace, with nobody on the bus to wait for.
        QElapsedTimer clock;
        clock.start();
        {
            DBusPowerSources alone(session, dir_.filePath("none"));
            Battery unwatched(alone, activity);
        }
        const qint64 pace = clock.elapsed();

        QDBusConnection hung = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "hung");
        SilentUPower silent;
        // Runs also when a check below fails and returns early. The hung connection has to let go
        // of the name before the session can own it again. Being declared after `silent` and
        // before `sources`, the guard acts when the reader is already gone and the silent object
        // still exists.
        const auto restore = qScopeGuard([&] {
            hung.unregisterService("org.freedesktop.UPower");
            QDBusConnection::disconnectFromBus("hung");
            session.registerService("org.freedesktop.UPower");
        });
        QVERIFY(hung.registerObject("/org/freedesktop/UPower", &silent, QDBusConnection::ExportAllSlots));
        QVERIFY(hung.registerService("org.freedesktop.UPower"));

        clock.restart();
        DBusPowerSources sources(session, dir_.filePath("none"));
        QSignalSpy read(&sources, &PowerSources::sourcesChanged);
        Battery monitor(sources, activity);
        // A call that waited for the hung service would stand still for the client's own call
        // timeout, 1 s, beyond the machine's pace; half of it is room enough either way.
        const qint64 held = clock.elapsed() - pace;
        QVERIFY2(held < 500, qPrintable(QString("held up %1 ms beyond the %2 ms of a start").arg(held).arg(pace)));
        QVERIFY(!monitor.hasBattery());
        // The signal is expected even though no battery is found: it marks the end of the attempt.
        // The 5 s leave room for the 1 s call limit to run out first.
        QVERIFY(read.wait(5000));
        // Shows that the call did reach the silent service, so the quick start above was not due
        // to a missing one.
        QVERIFY(silent.asked);
        QVERIFY(!sources.sources());
    }
};

QTEST_MAIN(TestUPowerBus)
#include "tst_upowerBus.moc"
