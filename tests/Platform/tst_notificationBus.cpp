#include "Platform/Linux/DBusNotificationLog.h"
#include "Services/Activity.h"
#include "Services/Inbox.h"
#include "fakes/FakeFrontApp.h"
#include "fakes/TempConfig.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// A notification server that accepts every notification, so that notify-send gets its answer.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    int received = 0;
public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString&, const QString&, const QStringList&,
                const QVariantMap&, int)
    {
        return uint(++received);
    }
    QStringList GetCapabilities() { return {"body"}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = "test";
        version = "1";
        specVersion = "1.2";
        return "fake";
    }
    void CloseNotification(uint) {}
};

namespace {

void notifySend(const QStringList& arguments)
{
    QProcess process;
    process.start("notify-send", arguments);
    // The server that answers runs on this thread: keep the loop turning while it waits.
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 5000);
    QCOMPARE(process.exitCode(), 0);
}

} // namespace

// The whole road of a notification on a private session bus: a program calls Notify, the log
// records it from the bus, the reader finds it in the database and raises a notice.
class TestNotificationBus : public QObject {
    Q_OBJECT
private:
    FakeNotificationServer server_;

private Q_SLOTS:
    void initTestCase()
    {
        auto bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerObject("/org/freedesktop/Notifications", &server_, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService("org.freedesktop.Notifications"));
    }

    void appOf_data()
    {
        QTest::addColumn<QVariantMap>("hints");
        QTest::addColumn<QString>("app");
        QTest::newRow("desktop entry") << QVariantMap{{"desktop-entry", "org.telegram.desktop"}} << "org.telegram.desktop";
        QTest::newRow("no hint") << QVariantMap{} << "Telegram";
        QTest::newRow("empty hint") << QVariantMap{{"desktop-entry", ""}} << "Telegram";
        QTest::newRow("hint of another type") << QVariantMap{{"desktop-entry", 5}} << "Telegram";
    }
    void appOf()
    {
        QFETCH(QVariantMap, hints);
        QFETCH(QString, app);
        QCOMPARE(DBusNotificationLog::appOf("Telegram", hints), app);
    }

    void notificationBecomesANotice()
    {
        TempConfig settings;
        settings.config.setLiveMessages(true);
        Activity activity(settings.config);
        DBusNotificationLog log(settings.dir.filePath("Quillmere/notifications.db"));
        FakeFrontApp front;
        Inbox inbox(settings.config, activity, log, front);
        QSignalSpy recorded(&log, &DBusNotificationLog::recorded);
        inbox.apply();
        QVERIFY(log.recording());
        QTRY_VERIFY(inbox.allowed());

        notifySend({"-a", "Telegram", "--hint=string:desktop-entry:org.telegram.desktop", "Anna", "Are you coming?"});
        QTRY_VERIFY_WITH_TIMEOUT(activity.notice().has_value(), 3000);
        QCOMPARE(activity.notice()->title, QString("Anna"));
        QCOMPARE(activity.notice()->detail, QString("Are you coming?"));
        QCOMPARE(activity.notice()->app, QString("org.telegram.desktop"));
        QCOMPARE(server_.received, 1);

        // A program the user has not chosen ("others" is muted by default) is recorded, passed
        // over, and leaves the notice as it was.
        notifySend({"Build", "done"});
        QTRY_COMPARE(recorded.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(inbox.last(), 2, 3000);
        QCOMPARE(activity.notice()->title, QString("Anna"));

        settings.config.setLiveMessages(false);
        inbox.apply();
        QVERIFY(!log.recording());
        notifySend({"-a", "Telegram", "--hint=string:desktop-entry:org.telegram.desktop", "Anna", "again"});
        QCOMPARE(server_.received, 3);
        QCoreApplication::processEvents();
        QCOMPARE(recorded.count(), 2);
    }
};

QTEST_MAIN(TestNotificationBus)
#include "tst_notificationBus.moc"
