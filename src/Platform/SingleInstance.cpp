#include "Platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray request = "reopen\n";
// Between two tries while the running copy holds the lock but does not listen yet.
constexpr int retryMs = 50;

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    // Closing the server removes the socket file, so it must go while the lock still keeps the
    // next copy from making its own there.
    delete server_;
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
    const auto remaining = [&] { return int(std::max<qint64>(deadline.remainingTime(), 0)); };
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(remaining()))
        return false;
    socket.write(request);
    if (!socket.waitForBytesWritten(remaining()))
        return false;
    // The running copy answers once it has taken the request.
    while (socket.bytesAvailable() < 3 && socket.waitForReadyRead(remaining())) {
    }
    return socket.readAll() == "ok\n";
}

bool SingleInstance::listen()
{
    if (server_ && server_->isListening())
        return true;
    // Listening puts a new socket in place of whatever is at the path, so one there is taken over
    // only when nothing answers on it. Holding the lock, no copy of ours can start listening now.
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    if (probe.waitForConnected(0))
        return false;
    QLocalServer::removeServer(socketPath());
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    return server_->listen(socketPath());
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < request.size())
                return;
            const bool reopen = socket->read(request.size()) == request;
            if (reopen)
                socket->write("ok\n");
            socket->disconnectFromServer();
            if (reopen)
                Q_EMIT reopenRequested();
        });
    }
}
