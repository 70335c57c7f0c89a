#include "Platform/SessionBus.h"

#include "Platform/Linux/BusGate.h"

#include <QAccessible>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long the probe waits for the bus before it calls it silent.
constexpr std::chrono::seconds probeLimit(5);

// The probe's answer; it outlives main, as its thread may.
struct Answer {
    std::mutex mutex;
    std::condition_variable told;
    std::optional<bool> answered;
    Clock::time_point began = Clock::now();
};
Answer& answer()
{
    static auto* shared = new Answer;
    return *shared;
}

BusGate& gate()
{
    static auto* shared = new BusGate(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    return *shared;
}

// An address on which no bus listens, so that connecting to it fails at once.
constexpr const char* nowhere = "unix:path=/dev/null";

} // namespace

void SessionBus::probe()
{
    answer().began = Clock::now();
    gate();
    std::thread([] {
        const bool heard = gate().answers(answer().began + probeLimit);
        std::lock_guard lock(answer().mutex);
        answer().answered = heard;
        answer().told.notify_all();
    }).detach();
}

void SessionBus::settle(std::chrono::milliseconds limit)
{
    Answer& probed = answer();
    {
        std::unique_lock lock(probed.mutex);
        probed.told.wait_until(lock, probed.began + limit, [&] { return probed.answered.has_value(); });
        if (probed.answered.value_or(false))
            return;
    }
    // Qt's bridge takes an accessibility bus named in the environment without asking the session
    // bus; one that refuses at once leaves it off. Only the bridge is to see the name.
    if (!qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS")) {
        qputenv("AT_SPI_BUS_ADDRESS", nowhere);
        QAccessible::isActive();
        qunsetenv("AT_SPI_BUS_ADDRESS");
    }
    gate().close();
}

void SessionBus::whenAnswering(QObject* context, std::function<void()> work) { gate().whenOpen(context, std::move(work)); }

bool SessionBus::silent() { return gate().closed(); }
