#include "Platform/SessionBus.h"

#include <QAccessible>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// The first unix socket the session bus's address names (a path or an abstract name, with the
// bus's %-escapes undone); none for an address of another kind, or none at all.
std::optional<std::pair<sockaddr_un, socklen_t>> socketOfBus()
{
    const QByteArray addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    for (const QByteArray& address : addresses.split(';')) {
        if (!address.startsWith("unix:"))
            continue;
        for (const QByteArray& pair : address.mid(5).split(',')) {
            const bool abstract = pair.startsWith("abstract=");
            if (!abstract && !pair.startsWith("path="))
                continue;
            const QByteArray name = QByteArray::fromPercentEncoding(pair.mid(pair.indexOf('=') + 1));
            sockaddr_un socket{};
            socket.sun_family = AF_UNIX;
            const qsizetype offset = abstract ? 1 : 0;
            if (name.isEmpty() || name.size() + offset >= qsizetype(sizeof socket.sun_path))
                return std::nullopt;
            std::copy(name.begin(), name.end(), socket.sun_path + offset);
            return std::pair{socket, socklen_t(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1))};
        }
    }
    return std::nullopt;
}

// Whether the bus's daemon answers the first line of a client's greeting before `deadline`.
// Any answer counts: it shows the daemon's loop turns. A bus whose address cannot be read here
// counts as answering, as Qt is then left to it as before.
bool busAnswers(Clock::time_point deadline)
{
    const auto bus = socketOfBus();
    if (!bus)
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&bus->first), bus->second) == 0) {
        const QByteArray greeting = QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
        if (::send(fd, greeting.constData(), size_t(greeting.size()), MSG_NOSIGNAL) == greeting.size()) {
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                pollfd watched{fd, POLLIN, 0};
                const int ready = ::poll(&watched, 1, int(std::max<long long>(left, 0)));
                if (ready < 0 && errno == EINTR)
                    continue;
                char line[64];
                answered = ready > 0 && ::recv(fd, line, sizeof line, 0) > 0;
                break;
            }
        }
    } else {
        // Nobody listens there: Qt finds that out at once too. A full queue of callers is a
        // daemon that does not take them.
        answered = errno == ECONNREFUSED || errno == ENOENT;
    }
    ::close(fd);
    return answered;
}

// The main thread's users of the bus that wait for it to answer.
struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};
bool quiet = false;
std::vector<Waiting> waiting;

// Where the main thread is told; kept for the process's life, as the asking may outlive the loop.
QObject* notice()
{
    static auto* object = new QObject;
    return object;
}

// The waiting users one a turn: each is a step of the start-up, which together would make one
// long turn.
void runNext()
{
    while (!waiting.empty()) {
        Waiting next = std::move(waiting.front());
        waiting.erase(waiting.begin());
        if (!next.context)
            continue;
        next.work();
        if (!waiting.empty())
            QTimer::singleShot(0, notice(), runNext);
        return;
    }
}

void answered()
{
    quiet = false;
    runNext();
}

// An address on which no bus listens, so that connecting to it fails at once.
constexpr const char* nowhere = "unix:path=/dev/null";
// How often a bus that was silent is asked again.
constexpr std::chrono::milliseconds askAgain(500);

} // namespace

void SessionBus::probe()
{
    answer().began = Clock::now();
    std::thread([] {
        const bool heard = busAnswers(answer().began + probeLimit);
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
    quiet = true;
    notice();
    std::thread([] {
        while (!busAnswers(Clock::now() + probeLimit))
            std::this_thread::sleep_for(askAgain);
        QMetaObject::invokeMethod(notice(), answered, Qt::QueuedConnection);
    }).detach();
}

void SessionBus::whenAnswering(QObject* context, std::function<void()> work)
{
    if (!quiet) {
        work();
        return;
    }
    waiting.push_back({context, std::move(work)});
}

bool SessionBus::silent() { return quiet; }
