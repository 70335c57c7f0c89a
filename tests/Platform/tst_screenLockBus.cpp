#include "Platform/Linux/DBusScreenLock.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// logind's manager, on the test's private session bus, which stands in for the system bus: it
// names our session, or takes the call and never answers, as a logind that hangs.
class FakeLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    bool silent = false;
    static constexpr const char* session = "/org/freedesktop/login1/session/_31";
public Q_SLOTS:
    QDBusObjectPath GetSessionByPID(uint, const QDBusMessage& message)
    {
        if (silent)
            message.setDelayedReply(true);
        return QDBusObjectPath(session);
    }
};

namespace {

// Sends a signal from `from`: logind's signals come from the connection that owns its name.
void send(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments = {},
          QDBusConnection from = QDBusConnection::sessionBus())
{
    auto signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    QVERIFY(from.send(signal));
}

QDBusConnection logind() { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, "logind"); }

} // namespace

// The lock as the screen saver and logind tell it; a logind that never answers holds up
// nothing, and the screen saver's word still counts.
class TestScreenLockBus : public QObject {
    Q_OBJECT
private:
    // Serves `manager` as logind on a connection of its own, for as long as the guard lives.
    static auto serve(FakeLoginManager& manager)
    {
        logind().registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportAllSlots);
        logind().registerService("org.freedesktop.login1");
        return qScopeGuard([] {
            logind().unregisterService("org.freedesktop.login1");
            QDBusConnection::disconnectFromBus("logind");
        });
    }

private Q_SLOTS:
    void locksAreReported()
    {
        FakeLoginManager manager;
        const auto served = serve(manager);
        DBusScreenLock lock(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
        QSignalSpy locked(&lock, &ScreenLock::locked);
        QSignalSpy unlocked(&lock, &ScreenLock::unlocked);
        // Our session is named after the start; its signals count from then on.
        const auto tell = [](const char* name) {
            send(FakeLoginManager::session, "org.freedesktop.login1.Session", name, {}, logind());
        };
        for (int tries = 0; tries < 25; ++tries) {
            tell("Lock");
            if (QTest::qWaitFor([&] { return !locked.isEmpty(); }, 200))
                break;
        }
        QVERIFY(!locked.isEmpty());
        tell("Unlock");
        QTRY_COMPARE(unlocked.size(), 1);
        send("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
        QTRY_VERIFY(locked.size() >= 2);
    }

    void aLogindThatNeverAnswersHoldsNothingUp()
    {
        FakeLoginManager manager;
        manager.silent = true;
        const auto served = serve(manager);
        QElapsedTimer clock;
        clock.start();
        DBusScreenLock lock(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
        // A call that waited for the silent manager would stand still for the bus's 25 s timeout;
        // the bound leaves a slow or instrumented machine ample room and still tells them apart.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString("held up %1 ms").arg(clock.elapsed())));
        QSignalSpy locked(&lock, &ScreenLock::locked);
        send("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
        QTRY_COMPARE(locked.size(), 1);
    }
};

QTEST_MAIN(TestScreenLockBus)
#include "tst_screenLockBus.moc"
