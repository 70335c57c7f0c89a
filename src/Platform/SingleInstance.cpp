#include "Platform/SingleInstance.h"

#include "Platform/Scheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray request = "reopen\n";
const QByteArray answer = "ok\n";
// Between two tries while the running copy holds the lock but does not listen yet.
constexpr int retryMs = 50;
// Launches that may wait for the running copy to take them.
constexpr int queued = 50;
// A launch sends its request as soon as it connects: one silent this long is hung up on, so that
// clients that connect and say nothing cannot hold the program's descriptors.
constexpr double callerPatience = 2;
// Callers held at once: a new one hangs up on the one that has waited longest, which a launch
// never does, so that silent clients cannot keep a launch waiting.
constexpr std::size_t mostCallers = 32;
// How long the listener rests when the program has no descriptor left to take a caller with: the
// caller stays queued and the socket readable, which would otherwise wake it again at once.
constexpr double restWhenOutOfDescriptors = 0.5;

std::optional<sockaddr_un> addressOf(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return address;
}

int localSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// A connection to whatever listens at `path`, or -1. `listening` tells whether something listens
// there, also when its queue is full and the connection was not made.
int connectTo(const QByteArray& path, bool& listening)
{
    listening = false;
    const auto address = addressOf(path);
    const int socket = address ? localSocket() : -1;
    if (socket < 0)
        return -1;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
        listening = true;
        return socket;
    }
    listening = errno == EAGAIN;
    ::close(socket);
    return -1;
}

int remainingMs(const QDeadlineTimer& deadline) { return int(std::max<qint64>(deadline.remainingTime(), 0)); }

} // namespace

// A launch that connected to the running copy, until it has sent its request.
struct SingleInstance::Caller {
    int socket;
    QSocketNotifier* readable;
    QByteArray bytes;
    Scheduler::Handle patience;
};

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    while (!callers_.empty())
        hangUp(*callers_.back());
    // The socket file goes while the lock still keeps the next copy from making its own there.
    if (listener_ >= 0) {
        delete listening_;
        ::close(listener_);
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
    if (lock_ >= 0)
        ::close(lock_);
}

QString SingleInstance::standardFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/quillmere";
}

QString SingleInstance::socketPath() const { return folder_ + "/reopen"; }

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    if (!QDir().mkpath(folder_)) {
        qWarning("Cannot make %s; later launches will start copies of their own", qPrintable(folder_));
        return Claim::first;
    }
    // The folder, not only the socket, keeps other users out.
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Close-on-exec: a program started from here must not keep the lock after this copy ends.
    lock_ = ::open(QFile::encodeName(folder_ + "/lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0) {
        qWarning("Cannot open the lock in %s; later launches will start copies of their own", qPrintable(folder_));
        return Claim::first;
    }
    for (;;) {
        // The kernel lets the lock go when its holder dies, however it dies.
        if (::flock(lock_, LOCK_EX | LOCK_NB) == 0 && listen())
            return Claim::first;
        if (askRunningToReopen(deadline))
            return Claim::reopened;
        if (deadline.hasExpired())
            return Claim::unanswered;
        QThread::msleep(std::min<qint64>(retryMs, deadline.remainingTime()));
    }
}

bool SingleInstance::askRunningToReopen(const QDeadlineTimer& deadline)
{
    bool listening = false;
    const int socket = connectTo(QFile::encodeName(socketPath()), listening);
    if (socket < 0)
        return false;
    QByteArray reply;
    bool sent = ::send(socket, request.constData(), request.size(), MSG_NOSIGNAL) == request.size();
    // The running copy answers once it has taken the request, and then hangs up.
    while (sent && reply.size() < answer.size()) {
        pollfd readable{socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char bytes[16];
        const ssize_t got = ::recv(socket, bytes, sizeof bytes, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        reply.append(bytes, got);
    }
    ::close(socket);
    return reply == answer;
}

bool SingleInstance::listen()
{
    if (listener_ >= 0)
        return true;
    // Listening puts a new socket in place of whatever is at the path, so one there is taken over
    // only when nothing listens on it. Holding the lock, no copy of ours can start listening now.
    const QByteArray path = QFile::encodeName(socketPath());
    bool listening = false;
    if (const int probe = connectTo(path, listening); probe >= 0)
        ::close(probe);
    const auto address = addressOf(path);
    if (listening || !address)
        return false;
    ::unlink(path.constData());
    const int socket = localSocket();
    if (socket < 0)
        return false;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        ::close(socket);
        return false;
    }
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket, queued) != 0) {
        ::close(socket);
        ::unlink(path.constData());
        return false;
    }
    listener_ = socket;
    listening_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    // A few each turn: a flood of connections must not hold the main loop; the rest wake it again.
    for (std::size_t taken = 0; taken < mostCallers; ++taken) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        if (socket < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)) {
            listening_->setEnabled(false);
            resting_ = Scheduler::shared().after(restWhenOutOfDescriptors, [this] { listening_->setEnabled(true); });
        }
        if (socket < 0)
            return;
        if (callers_.size() >= mostCallers)
            hangUp(*callers_.front());
        auto* readable = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        callers_.push_back(std::make_unique<Caller>(Caller{socket, readable, {}, {}}));
        Caller* caller = callers_.back().get();
        connect(readable, &QSocketNotifier::activated, this, [this, caller] { read(*caller); });
        caller->patience = Scheduler::shared().after(callerPatience, [this, caller] { hangUp(*caller); });
    }
}

void SingleInstance::read(Caller& caller)
{
    char bytes[64];
    const ssize_t got = ::recv(caller.socket, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got > 0)
        caller.bytes.append(bytes, got);
    if (got > 0 && caller.bytes.size() < request.size())
        return;
    const bool reopen = caller.bytes.startsWith(request);
    if (reopen)
        ::send(caller.socket, answer.constData(), answer.size(), MSG_NOSIGNAL);
    hangUp(caller);
    if (reopen)
        Q_EMIT reopenRequested();
}

void SingleInstance::hangUp(Caller& caller)
{
    // The notifier may be the one whose signal is running: it goes once that has returned.
    caller.readable->setEnabled(false);
    caller.readable->deleteLater();
    ::close(caller.socket);
    std::erase_if(callers_, [&caller](const auto& held) { return held.get() == &caller; });
}
