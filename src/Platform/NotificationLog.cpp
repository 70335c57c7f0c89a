/*
 * Hands out one process-wide log: the installed one while there is one, else a bus-backed one
 * built at first need.
 */
#include "Platform/NotificationLog.h"

#include "Platform/BusNotificationLog.h"

namespace {

NotificationLog* installed = nullptr;

} // namespace

NotificationLog& NotificationLog::shared()
{
    if (installed)
        return *installed;
    static auto* system = new BusNotificationLog(BusNotificationLog::standardPath());
    return *system;
}

void NotificationLog::install(NotificationLog* log) { installed = log; }
