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
    DBusScreenLock(const QDBusConnection& session, const QDBusConnection& system, QObject* parent = nullptr);

private Q_SLOTS:
    void activeChanged(bool active);
    void sessionLocked();
    void sessionUnlocked();
};
