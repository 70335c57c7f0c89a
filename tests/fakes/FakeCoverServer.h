#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// An http server on 127.0.0.1 that answers every request with one cover, for the adapter's
// downloads. The body is `body`, or an endless stream when there is none; the declared length is
// `declared` when given (it may promise more than is sent, and then the connection stays open),
// and without one the end of the body is the end of the connection. With `Endless::headers` the
// answer never gets past its headers: header lines come for ever.
class FakeCoverServer : public QTcpServer {
public:
    enum class Endless { body, headers };

    // An endless body stops here, so that a client that never stops reading cannot run the test
    // out of time.
    static constexpr qint64 endlessLimit = qint64(16) * 1024 * 1024 * 1024;

    FakeCoverServer(std::optional<QByteArray> body, std::optional<qint64> declared, Endless endless = Endless::body)
        : body_(std::move(body)), declared_(declared), endless_(endless)
    {
        listen(QHostAddress::LocalHost);
    }
    ~FakeCoverServer() override
    {
        for (const int descriptor : pouring_)
            ::shutdown(descriptor, SHUT_RDWR);
        for (std::thread& writer : writers_)
            writer.join();
        for (const int descriptor : pouring_)
            ::close(descriptor);
    }

    QString url() const { return u"http://127.0.0.1:" % QString::number(serverPort()) % u"/cover.png"; }
    // Body bytes handed to the connections so far.
    qint64 sent() const { return sent_; }
    // Whether every endless connection has stopped taking bytes: its client closed it.
    bool poured() const { return poured_ == qsizetype(writers_.size()); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!body_) {
            // Written from a thread of its own with blocking sends, as fast as the loopback takes
            // it: an event loop shared with the test's fakes would be the slower side.
            pouring_.push_back(int(descriptor));
            writers_.emplace_back([this, descriptor] {
                pour(int(descriptor));
                ++poured_;
            });
            return;
        }
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // One answer per connection, whatever else the client sends.
            disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            socket->readAll();
            socket->write(headers() + *body_);
            sent_ += body_->size();
            if (!declared_ || *declared_ == body_->size())
                socket->disconnectFromHost();
        });
    }

private:
    QByteArray headers() const
    {
        QByteArray text = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
        if (declared_)
            text += "Content-Length: " + QByteArray::number(*declared_) + "\r\n";
        return text + "\r\n";
    }

    void pour(int descriptor)
    {
        char request[4096];
        if (::recv(descriptor, request, sizeof request, 0) <= 0)
            return;
        const QByteArray start = endless_ == Endless::headers ? QByteArray("HTTP/1.1 200 OK\r\n") : headers();
        if (::send(descriptor, start.constData(), size_t(start.size()), MSG_NOSIGNAL) != start.size())
            return;
        std::vector<char> chunk(1024 * 1024, 'e');
        if (endless_ == Endless::headers)
            for (std::size_t line = 0; line + 16 <= chunk.size(); line += 16)
                std::copy_n("X-Filler: aaaa\r\n", 16, chunk.begin() + std::ptrdiff_t(line));
        while (sent_ < endlessLimit) {
            const ssize_t written = ::send(descriptor, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (written <= 0)
                return;
            sent_ += written;
        }
    }

    std::optional<QByteArray> body_;
    std::optional<qint64> declared_;
    Endless endless_;
    std::atomic<qint64> sent_ = 0;
    std::atomic<qsizetype> poured_ = 0;
    std::vector<int> pouring_;
    std::vector<std::thread> writers_;
};
