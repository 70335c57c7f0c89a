#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <signal.h>

// Evolution Data Server on the test's private session bus, started on demand with a scratch
// home, so that only its built-in "Personal" calendar exists and no real calendar is touched.
// The scratch home is set for this process and for the services the bus starts.
class ScratchCalendarStore {
public:
    static constexpr const char* factory = "org.gnome.evolution.dataserver.Calendar8";
    static constexpr const char* registry = "org.gnome.evolution.dataserver.Sources5";

    ScratchCalendarStore()
    {
        QMap<QString, QString> scratch{
            {"HOME", home_.path()},
            {"XDG_CONFIG_HOME", home_.filePath("config")},
            {"XDG_DATA_HOME", home_.filePath("data")},
            {"XDG_CACHE_HOME", home_.filePath("cache")},
            {"GSETTINGS_BACKEND", "memory"},
        };
        for (auto it = scratch.begin(); it != scratch.end(); ++it)
            qputenv(it.key().toUtf8(), it.value().toUtf8());
        // The registry and the calendar factory are started by the bus: they take its environment.
        QDBusMessage update = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "UpdateActivationEnvironment");
        qDBusRegisterMetaType<QMap<QString, QString>>();
        update << QVariant::fromValue(scratch);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(update);
        error_ = reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
    }

    // Empty when the bus took the scratch home.
    QString error() const { return home_.isValid() ? error_ : QStringLiteral("no scratch folder"); }

    // The process that owns `name` on the bus, 0 when none does.
    static uint owner(const char* name)
    {
        return QDBusConnection::sessionBus().interface()->servicePid(QString::fromLatin1(name)).value();
    }

    // Sends `signal` to the owner of `name` and gives its process, 0 when none owns it; for an
    // ending signal, waits until the name is free.
    static uint signalOwner(const char* name, int signal)
    {
        const uint pid = owner(name);
        if (pid == 0 || ::kill(pid_t(pid), signal) != 0)
            return 0;
        if (signal == SIGSTOP || signal == SIGCONT)
            return pid;
        const QDeadlineTimer deadline(10000);
        while (owner(name) == pid && !deadline.hasExpired())
            QThread::msleep(20);
        return owner(name) != pid ? pid : 0;
    }

    // Runs the other program on the store (tests/helpers/calendarClient) and gives its lines;
    // the test's event loop goes on meanwhile.
    static QStringList otherClient(const QStringList& arguments)
    {
        QProcess client;
        // What it says went wrong (a sanitizer's finding) shows in the test's output.
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/calendarClient", arguments);
        const QDeadlineTimer deadline(20000);
        while (client.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(20);
        return QString::fromUtf8(client.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir home_;
    QString error_;
};
