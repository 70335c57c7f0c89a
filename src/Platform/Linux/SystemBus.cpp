#include "Platform/SystemBus.h"

#include "Platform/Linux/BusGate.h"

void SystemBus::whenAnswering(QObject* context, std::function<void()> work)
{
    static auto* gate = [] {
        // Where libdbus and Qt look when the environment names no system bus.
        QByteArray addresses = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        auto* made = new BusGate(addresses.isEmpty() ? QByteArrayLiteral("unix:path=/var/run/dbus/system_bus_socket") : addresses);
        made->close();
        return made;
    }();
    gate->whenOpen(context, std::move(work));
}
