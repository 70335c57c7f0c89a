#include "Platform/BinaryPropertyList.h"
#include "Platform/Linux/DBusNotificationLog.h"
#include "Platform/NotificationDatabase.h"
#include "Services/Activity.h"
#include "Services/Inbox.h"
#include "fakes/FakeFrontApp.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QProcess>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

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

// The notices the reader would make of what the database at `path` holds.
QList<Inbox::Entry> stored(const QString& path)
{
    return Inbox::read({path}, 0).entries.value_or(QList<Inbox::Entry>());
}

int written(const QSignalSpy& recorded)
{
    int sum = 0;
    for (const QList<QVariant>& signal : recorded)
        sum += signal.at(0).toInt();
    return sum;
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
        const QVariantMap kdeConnect{{"desktop-entry", "org.kde.kdeconnect.daemon"}, {"x-kde-appname", "kdeconnect"}};
        const auto event = [kdeConnect](const char* id) {
            QVariantMap hints = kdeConnect;
            hints.insert("x-kde-eventId", id);
            return hints;
        };
        QTest::newRow("phone's text message") << event("smsReceived") << "org.kde.kdeconnect.sms";
        QTest::newRow("phone's call") << event("callReceived") << "org.kde.kdeconnect.telephony";
        QTest::newRow("phone's missed call") << event("missedCall") << "org.kde.kdeconnect.telephony";
        QTest::newRow("phone's other notice") << event("pingReceived") << "org.kde.kdeconnect.daemon";
        QTest::newRow("another app's event of that name")
            << QVariantMap{{"desktop-entry", "org.example.Chat"}, {"x-kde-eventId", "smsReceived"}} << "org.example.Chat";
    }
    void appOf()
    {
        QFETCH(QVariantMap, hints);
        QFETCH(QString, app);
        QCOMPARE(DBusNotificationLog::appOf("Telegram", hints), app);
    }

    void notificationBecomesANotice()
    {
        VirtualTime time;
        TempConfig settings;
        settings.config.setLiveMessages(true);
        Activity activity(settings.config);
        DBusNotificationLog log(settings.dir.filePath("Quillmere/notifications.db"));
        FakeFrontApp front;
        Inbox inbox(settings.config, activity, log, front);
        QSignalSpy recorded(&log, &DBusNotificationLog::recorded);
        // No clock moves: the reader reads when the log says it wrote.
        inbox.apply();
        QVERIFY(log.recording());
        QTRY_VERIFY(inbox.allowed());
        QTRY_COMPARE(inbox.last(), 0);

        notifySend({"-a", "Telegram", "--hint=string:desktop-entry:org.telegram.desktop", "Anna", "Are you coming?"});
        QTRY_COMPARE(written(recorded), 1);
        QTRY_VERIFY(activity.notice().has_value());
        QCOMPARE(activity.notice()->title, QString("Anna"));
        QCOMPARE(activity.notice()->detail, QString("Are you coming?"));
        QCOMPARE(activity.notice()->app, QString("org.telegram.desktop"));
        QCOMPARE(server_.received, 1);

        // A program the user has not chosen ("others" is muted by default) is recorded, passed
        // over, and leaves the notice as it was.
        notifySend({"Build", "done"});
        QTRY_COMPARE(written(recorded), 2);
        QTRY_COMPARE(inbox.last(), 2);
        QCOMPARE(activity.notice()->title, QString("Anna"));

        settings.config.setLiveMessages(false);
        inbox.apply();
        QVERIFY(!log.recording());
        notifySend({"-a", "Telegram", "--hint=string:desktop-entry:org.telegram.desktop", "Anna", "again"});
        QCOMPARE(server_.received, 3);
        log.waitForWrites();
        QCoreApplication::processEvents();
        QCOMPARE(written(recorded), 2);
    }

    void bodiesAreDecodedOnce_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escaped brackets") << "From: Ann &lt;ann@example.com&gt;" << "From: Ann <ann@example.com>";
        QTest::newRow("escaped entity") << "&amp;lt;tag&amp;gt;" << "&lt;tag&gt;";
        QTest::newRow("tags") << "<b>Ann</b> wrote:<br/><i>lunch?</i>" << "Ann wrote:\nlunch?";
        QTest::newRow("brackets that make no tag") << "a < b && c > d; x <3" << "a < b && c > d; x <3";
        QTest::newRow("unclosed tag") << "see <a href=\"x" << "see <a href=\"x";
    }
    // A mail program writes the sender's address as escaped markup: the record and the card show
    // it as the program meant, decoded once on the way in.
    void bodiesAreDecodedOnce()
    {
        QFETCH(QString, body);
        QFETCH(QString, shown);
        VirtualTime time;
        TempConfig settings;
        settings.config.setLiveMessages(true);
        Activity activity(settings.config);
        const QString path = settings.dir.filePath("Quillmere/notifications.db");
        DBusNotificationLog log(path);
        FakeFrontApp front;
        Inbox inbox(settings.config, activity, log, front);
        QSignalSpy recorded(&log, &DBusNotificationLog::recorded);
        inbox.apply();
        QTRY_COMPARE(inbox.last(), 0);

        notifySend({"-a", "Thunderbird", "--hint=string:desktop-entry:thunderbird", "Mail", body});
        QTRY_COMPARE(written(recorded), 1);
        const auto read = NotificationDatabase::read({path}, 0);
        QVERIFY(read.records && read.records->size() == 1);
        const QVariantMap request =
            BinaryPropertyList::parse(read.records->first().data).value_or(QVariant()).toMap().value("req").toMap();
        QCOMPARE(request.value("body").toString(), shown);
        QTRY_VERIFY(activity.notice().has_value());
        QCOMPARE(activity.notice()->title, QString("Mail"));
        QCOMPARE(activity.notice()->detail, shown);
    }

    // The reader is told of every change to the record: the recording's own writes, and what
    // another program does to the file, even when it removes it and makes it again.
    void changesAreAnnounced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Quillmere/notifications.db");
        DBusNotificationLog log(path);
        QSignalSpy changed(&log, &NotificationLog::changed);
        log.setRecording(true);
        QVERIFY(log.recording());
        QTRY_VERIFY(!changed.isEmpty());

        changed.clear();
        QDBusConnection sender = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "announced");
        auto call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                   "org.freedesktop.Notifications", "Notify");
        call << "Telegram" << 0u << QString() << "Anna" << "Hi" << QStringList() << QVariantMap() << -1;
        QVERIFY(sender.send(call));
        QTRY_VERIFY(!changed.isEmpty());
        QDBusConnection::disconnectFromBus("announced");

        changed.clear();
        QVERIFY(NotificationDatabase::append(path, {{"org.example.Other", "written", "elsewhere"}}));
        QTRY_VERIFY(!changed.isEmpty());

        QVERIFY(QFile::remove(path));
        QTRY_VERIFY(!changed.isEmpty());
        changed.clear();
        QVERIFY(NotificationDatabase::append(path, {{"org.example.Other", "in a new", "file"}}));
        QTRY_VERIFY(!changed.isEmpty());
        changed.clear();
        QVERIFY(NotificationDatabase::append(path, {{"org.example.Other", "and", "again"}}));
        QTRY_VERIFY(!changed.isEmpty());

        // Switched off, nothing is announced: a watch of the test's own sees the write, and the
        // log, had it still watched, would have told of it in the same turn.
        log.setRecording(false);
        changed.clear();
        QFileSystemWatcher sentinel({path});
        QSignalSpy seen(&sentinel, &QFileSystemWatcher::fileChanged);
        QVERIFY(NotificationDatabase::append(path, {{"org.example.Other", "while", "off"}}));
        QTRY_VERIFY(!seen.isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(changed.isEmpty());
    }

    // A bus that does not answer (stopped here) never holds up turning the recording on; once
    // it answers again, notifications are recorded.
    void stalledBusDoesNotHoldUpTheMainThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Quillmere/notifications.db");
        DBusNotificationLog log(path);
        QSignalSpy recorded(&log, &DBusNotificationLog::recorded);
        const uint daemon = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.DBus");
        QVERIFY(daemon > 0);
        QElapsedTimer took;
        QCOMPARE(::kill(pid_t(daemon), SIGSTOP), 0);
        took.start();
        log.setRecording(true);
        const qint64 ms = took.elapsed();
        ::kill(pid_t(daemon), SIGCONT);
        QVERIFY2(ms < 1000, qPrintable(QString("setRecording took %1 ms").arg(ms)));
        QVERIFY(log.recording());
        QTRY_VERIFY(QFile::exists(path));
        notifySend({"-a", "Telegram", "Anna", "Hi"});
        QTRY_COMPARE(written(recorded), 1);
    }

    // A burst is recorded while the main thread is busy, so the island never waits for the disk
    // on its account; of 2,000 notifications the newest 500 stay, in order.
    void burstIsRecordedOffTheMainThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Quillmere/notifications.db");
        DBusNotificationLog log(path);
        log.setRecording(true);
        QVERIFY(log.recording());
        // The database is made once the bus has made the log's connection a monitor.
        QTRY_VERIFY(QFile::exists(path));
        log.waitForWrites();
        QCOMPARE(QFile::permissions(dir.filePath("Quillmere")) & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());

        // From a connection of its own: the bus, not this process, carries the calls.
        QDBusConnection sender = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "burst");
        QVERIFY(sender.isConnected());
        for (int i = 1; i <= 2000; ++i) {
            auto call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
            call << "Telegram" << 0u << QString() << QString("n%1").arg(i) << "Hi" << QStringList()
                 << QVariantMap{{"desktop-entry", "org.telegram.desktop"}} << -1;
            QVERIFY(sender.send(call));
        }
        // The main thread turns no event meanwhile.
        QDeadlineTimer deadline(20000);
        while (stored(path).value(NotificationDatabase::keep - 1).title != "n2000" && !deadline.hasExpired())
            QThread::msleep(20);
        const QList<Inbox::Entry> kept = stored(path);
        QCOMPARE(kept.size(), NotificationDatabase::keep);
        for (int i = 0; i < NotificationDatabase::keep; ++i)
            QCOMPARE(kept.at(i), (Inbox::Entry{"org.telegram.desktop", QString("n%1").arg(1501 + i), "Hi"}));
        QDBusConnection::disconnectFromBus("burst");
    }
};

QTEST_MAIN(TestNotificationBus)
#include "tst_notificationBus.moc"
