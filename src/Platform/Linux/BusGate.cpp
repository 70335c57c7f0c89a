#include "Platform/Linux/BusGate.h"

#include <QTimer>

#include <cerrno>
#include <optional>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long one asking waits for the daemon, and the pause before it is asked again.
constexpr std::chrono::seconds askLimit(5);
constexpr std::chrono::milliseconds askAgain(500);

// The first unix socket an address list names (a path or an abstract name, with the bus's
// %-escapes undone); none for an address of another kind, or none at all.
std::optional<std::pair<sockaddr_un, socklen_t>> socketOf(const QByteArray& addresses)
{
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

} // namespace

BusGate::BusGate(QByteArray addresses) : addresses_(std::move(addresses)) {}

bool BusGate::answers(Clock::time_point deadline) const
{
    const auto bus = socketOf(addresses_);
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
        // A full queue of callers is a daemon that does not take them.
        answered = errno == ECONNREFUSED || errno == ENOENT;
    }
    ::close(fd);
    return answered;
}

void BusGate::close()
{
    if (std::exchange(closed_, true))
        return;
    std::thread([this] {
        while (!answers(Clock::now() + askLimit))
            std::this_thread::sleep_for(askAgain);
        QMetaObject::invokeMethod(&notice_, [this] { open(); }, Qt::QueuedConnection);
    }).detach();
}

void BusGate::whenOpen(QObject* context, std::function<void()> work)
{
    if (!closed_) {
        work();
        return;
    }
    waiting_.push_back({context, std::move(work)});
}

void BusGate::open()
{
    closed_ = false;
    runNext();
}

// Each waiting user is a step of the start-up, which together would make one long turn.
void BusGate::runNext()
{
    while (!waiting_.empty()) {
        Waiting next = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        if (!next.context)
            continue;
        next.work();
        if (!waiting_.empty())
            QTimer::singleShot(0, &notice_, [this] { runNext(); });
        return;
    }
}
