#include "Platform/Linux/LogindSleepWatch.h"

LogindSleepWatch::LogindSleepWatch(const QDBusConnection& system, QObject* parent) : SleepWatch(parent)
{
    QDBusConnection(system).connect("org.freedesktop.login1", "/org/freedesktop/login1",
                                    "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                                    SLOT(prepareForSleep(bool)));
}

void LogindSleepWatch::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        Q_EMIT woke();
}

SleepWatch& SleepWatch::system()
{
    static auto* system = new LogindSleepWatch(QDBusConnection::systemBus());
    return *system;
}
