/*
 * Hands out one process-wide source of power readings: the installed one if set, else a Linux one
 * built at first need.
 */
#include "Platform/PowerSources.h"

#include "Platform/LinuxPowerSources.h"

namespace {

PowerSources* installed = nullptr;

} // namespace

PowerSources& PowerSources::shared()
{
    if (installed)
        return *installed;
    static auto* system = new LinuxPowerSources(QDBusConnection::systemBus(), "/sys/class/power_supply");
    return *system;
}

void PowerSources::install(PowerSources* sources) { installed = sources; }
