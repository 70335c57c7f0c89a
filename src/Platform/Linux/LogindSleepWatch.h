#pragma once

#include "Platform/SleepWatch.h"

#include <QDBusConnection>

// Wake from sleep as logind announces it on the system bus: PrepareForSleep(false).
class LogindSleepWatch final : public SleepWatch {
    Q_OBJECT
public:
    // Follows logind on `system`; once.
    void follow(const QDBusConnection& system);

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
};
