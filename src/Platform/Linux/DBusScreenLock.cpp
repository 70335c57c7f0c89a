/*
 * Turns D-Bus signals from the screen saver and from logind into the `locked` and `unlocked`
 * signals of `ScreenLock`. The screen saver is connected in the constructor, logind only after an
 * asynchronous reply has given the session's object path. No lock state is kept here, so a lock
 * that both report is emitted twice.
 */
#include "Platform/Linux/DBusScreenLock.h"

#include "Platform/SystemBus.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <unistd.h>

DBusScreenLock::DBusScreenLock(const QDBusConnection& session, QObject* parent) : ScreenLock(parent)
{
    // The empty service name accepts the signal from any sender on this path. `connect` is not
    // const, hence the copy, which shares the same underlying connection.
    QDBusConnection(session).connect(QString(), "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                     "ActiveChanged", this, SLOT(activeChanged(bool)));
}

DBusScreenLock::DBusScreenLock(const QDBusConnection& session, const QDBusConnection& system, QObject* parent)
    : DBusScreenLock(session, parent)
{
    follow(system);
}

void DBusScreenLock::follow(const QDBusConnection& system)
{
    // Our session is asked for without waiting: logind may be slow to answer, or never answer.
    QDBusConnection bus(system);
    const QDBusPendingReply<QDBusObjectPath> ours = bus.asyncCall(
        QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "GetSessionByPID")
        << quint32(::getpid()));
    auto* watcher = new QDBusPendingCallWatcher(ours, this);
    // `mutable` lets the captured copy of `bus` call `connect`; with `this` as context, the lambda
    // cannot run after the object is gone.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, bus]() mutable {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        // Without a session path there is nothing to subscribe to, so the screen saver stays the
        // only source.
        if (reply.isError())
            return;
        const QString path = reply.value().path();
        bus.connect("org.freedesktop.login1", path, "org.freedesktop.login1.Session", "Lock", this, SLOT(sessionLocked()));
        bus.connect("org.freedesktop.login1", path, "org.freedesktop.login1.Session", "Unlock", this,
                    SLOT(sessionUnlocked()));
    });
}

void DBusScreenLock::activeChanged(bool active)
{
    if (active)
        Q_EMIT locked();
    else
        Q_EMIT unlocked();
}

void DBusScreenLock::sessionLocked() { Q_EMIT locked(); }

void DBusScreenLock::sessionUnlocked() { Q_EMIT unlocked(); }

ScreenLock& ScreenLock::system()
{
    // Built once, on the first call, and never deleted, so the returned reference stays valid
    // until the process ends.
    static auto* system = [] {
        auto* lock = new DBusScreenLock(QDBusConnection::sessionBus());
        SystemBus::whenAnswering(lock, [lock] { lock->follow(QDBusConnection::systemBus()); });
        return lock;
    }();
    return *system;
}
