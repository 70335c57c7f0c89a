/*
 * Hands out the installed lock while there is one, else a D-Bus one built on first need and never
 * deleted.
 */
#include "Platform/ScreenLock.h"

#include "Platform/DBusScreenLock.h"

namespace {

ScreenLock* installed = nullptr;

} // namespace

ScreenLock& ScreenLock::shared()
{
    if (installed)
        return *installed;
    static auto* system = new DBusScreenLock(QDBusConnection::sessionBus(), QDBusConnection::systemBus());
    return *system;
}

void ScreenLock::install(ScreenLock* lock) { installed = lock; }
