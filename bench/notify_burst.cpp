// A burst of notifications on the session bus, as a chatty program sends them, and what the
// running program recorded of it. It answers the calls itself as the desktop's notification
// server, and sends them from a second connection at an even pace, each titled "n<number>".
//
// Usage: notify_burst COUNT SECONDS DATABASE
// Prints one line once the newest notification is in the program's DATABASE (or after 60 s):
// how long sending took, how long after the last one it was written, and how many of the 500
// newest the database keeps.
#include "Platform/BinaryPropertyList.h"
#include "Platform/Linux/ModuleEntries.h"
#include "Platform/NotificationDatabase.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString&, const QString&, const QStringList&,
                const QVariantMap&, int)
    {
        return ++received_;
    }

private:
    uint received_ = 0;
};

// The reader the notifications module exports, linked in here: loading the module would need
// symbols of the program that this probe does not have, and would read nothing.
extern "C" ModuleEntry::ReadNotifications quillmereReadNotifications;

namespace {

QStringList storedTitles(const QString& database)
{
    QStringList titles;
    const auto read = quillmereReadNotifications({database}, 0);
    for (const auto& record : read.records.value_or(QList<NotificationDatabase::Record>())) {
        const QVariant list = BinaryPropertyList::parse(record.data).value_or(QVariant());
        titles.append(list.toMap().value("req").toMap().value("titl").toString());
    }
    return titles;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: notify_burst COUNT SECONDS DATABASE\n");
        return 2;
    }
    const int count = QByteArray(argv[1]).toInt();
    const double seconds = QByteArray(argv[2]).toDouble();
    const QString database = QString::fromLocal8Bit(argv[3]);

    NotificationServer server;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots);
    bus.registerService("org.freedesktop.Notifications");
    QDBusConnection sender = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "burst");

    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    qint64 sentIn = 0;
    QTimer pace;
    QTimer look;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        const int due = std::min(count, int(count * (clock.elapsed() / (seconds * 1000))) + 1);
        for (; sent < due; ++sent) {
            auto call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
            call << "Telegram" << 0u << QString() << QStringLiteral("n%1").arg(sent + 1) << "Are you coming?"
                 << QStringList() << QVariantMap{{"desktop-entry", "org.telegram.desktop"}} << -1;
            sender.send(call);
        }
        if (sent == count) {
            sentIn = clock.elapsed();
            pace.stop();
            look.start(50);
        }
    });
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QStringList titles = storedTitles(database);
        const QString newest = QStringLiteral("n%1").arg(count);
        if ((titles.isEmpty() || titles.last() != newest) && clock.elapsed() - sentIn < 60'000)
            return;
        int kept = 0;
        for (int n = std::max(1, count - NotificationDatabase::keep + 1); n <= count; ++n)
            kept += titles.contains(QStringLiteral("n%1").arg(n));
        std::printf("%d sent in %.1f s, %s; %d of the %d newest kept\n", count, sentIn / 1000.0,
                    titles.value(titles.size() - 1) == newest
                        ? qPrintable(QStringLiteral("all written %1 s after the last").arg((clock.elapsed() - sentIn) / 1000.0, 0, 'f', 1))
                        : "the last not written within 60 s",
                    kept, std::min(count, NotificationDatabase::keep));
        app.quit();
    });
    pace.start(1);
    return app.exec();
}

#include "notify_burst.moc"
