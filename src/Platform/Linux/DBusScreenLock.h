#pragma once

#include "Platform/ScreenLock.h"

#include <QDBusConnection>

// The lock as the desktop's screen saver reports it on the session bus
// (org.freedesktop.ScreenSaver ActiveChanged), and as logind tells our session on the system bus
// (Lock and Unlock), once logind has named our session. Either may be missing; a desktop usually
// speaks both, and a repeated report changes nothing for the listeners.
class DBusScreenLock final : public ScreenLock {
    Q_OBJECT
public:
    // Follows the screen saver on `session`, and logind once it follows a system bus.
    explicit DBusScreenLock(const QDBusConnection& session, QObject* parent = nullptr);
    // Follows logind on `system` from the start.
    DBusScreenLock(const QDBusConnection& session, const QDBusConnection& system, QObject* parent = nullptr);

    // Asks logind on `system` for our session and follows its lock; once.
    void follow(const QDBusConnection& system);

private Q_SLOTS:
    void activeChanged(bool active);
    void sessionLocked();
    void sessionUnlocked();
};
