#include "Platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray request = "reopen\n";
constexpr int answerMs = 1500;

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::standardFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/quillmere";
}

QString SingleInstance::socketPath() const { return folder_ + "/reopen"; }

bool SingleInstance::askRunningToReopen()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(answerMs))
        return false;
    socket.write(request);
    if (!socket.waitForBytesWritten(answerMs))
        return false;
    // The running copy answers once it has taken the request.
    return socket.waitForReadyRead(answerMs) && socket.readAll() == "ok\n";
}

bool SingleInstance::listen()
{
    if (!QDir().mkpath(folder_))
        return false;
    // The folder, not only the socket, keeps other users out.
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (server_->listen(socketPath()))
        return true;
    // Nobody answered on it, so the socket is left over from a copy that died.
    QLocalServer::removeServer(socketPath());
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
