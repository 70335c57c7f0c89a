#pragma once

#include "Platform/SleepWatch.h"

#include <QDBusConnection>

// Wake from sleep as logind announces it on the system bus: PrepareForSleep(false).
class LogindSleepWatch final : public SleepWatch {
    Q_OBJECT
public:
    explicit LogindSleepWatch(const QDBusConnection& system, QObject* parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
};
