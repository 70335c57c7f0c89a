/*
 * Turns logind's sleep signal into woke(), through one shared watch that subscribes once the
 * system bus answers.
 */
#include "Platform/Linux/LogindSleepWatch.h"

#include "Platform/SystemBus.h"

void LogindSleepWatch::follow(const QDBusConnection& system)
{
    // connect() isn't const, so it is called on a copy, which shares the same connection.
    QDBusConnection(system).connect("org.freedesktop.login1", "/org/freedesktop/login1",
                                    "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                                    SLOT(prepareForSleep(bool)));
}

void LogindSleepWatch::prepareForSleep(bool sleeping)
{
    // The signal carries true before sleep and false after it.
    if (!sleeping)
        Q_EMIT woke();
}

SleepWatch& SleepWatch::system()
{
    // Never deleted, so the reference handed out stays valid.
    static auto* system = [] {
        auto* watch = new LogindSleepWatch;
        SystemBus::whenAnswering(watch, [watch] { watch->follow(QDBusConnection::systemBus()); });
        return watch;
    }();
    return *system;
}
