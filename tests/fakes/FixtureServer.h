#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A small http server on 127.0.0.1 that answers GET requests with fixture bodies. The first
// route whose text occurs in the request target answers (404 with an empty object otherwise).
// A held route keeps its requests waiting until release(), so a test decides when a slow reply
// arrives, and in which order; every request target is recorded.
class FixtureServer : public QTcpServer {
public:
    struct Route {
        QByteArray match;
        QByteArray body;
        int status = 200;
        bool held = false;
        // Without a length the body ends where the connection does.
        bool sized = true;
    };

    FixtureServer() { listen(QHostAddress::LocalHost); }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }

    void answer(const QByteArray& match, const QByteArray& body, int status = 200)
    {
        routes.append({match, body, status, false});
    }
    void hold(const QByteArray& match, const QByteArray& body) { routes.append({match, body, 200, true}); }
    void answerUnsized(const QByteArray& match, const QByteArray& body) { routes.append({match, body, 200, false, false}); }

    // Sends the waiting replies of the held route `match`, and answers its later requests at once.
    void release(const QByteArray& match)
    {
        for (Route& route : routes)
            if (route.match == match)
                route.held = false;
        const QList<Waiting> still = std::exchange(waiting_, {});
        for (const Waiting& one : still) {
            if (one.match == match && one.socket)
                reply(one.socket, *find(one.target));
            else
                waiting_.append(one);
        }
    }

    // Request targets (path and query) in the order they came.
    QList<QByteArray> requests;
    QList<Route> routes;

    int count(const QByteArray& text) const
    {
        int found = 0;
        for (const QByteArray& target : requests)
            found += target.contains(text) ? 1 : 0;
        return found;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& head = pending_[socket];
            head += socket->readAll();
            if (!head.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> start = head.left(head.indexOf("\r\n")).split(' ');
            disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            pending_.remove(socket);
            const QByteArray target = start.size() > 1 ? start[1] : QByteArray();
            requests.append(target);
            const Route* route = find(target);
            if (route && route->held) {
                waiting_.append({socket, target, route->match});
                return;
            }
            static const Route missing{QByteArray(), "{}", 404, false};
            reply(socket, route ? *route : missing);
        });
    }

private:
    struct Waiting {
        QPointer<QTcpSocket> socket;
        QByteArray target;
        QByteArray match;
    };

    const Route* find(const QByteArray& target) const
    {
        for (const Route& route : routes)
            if (target.contains(route.match))
                return &route;
        return nullptr;
    }

    static void reply(QTcpSocket* socket, const Route& route)
    {
        const QByteArray length = route.sized ? "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n" : QByteArray();
        socket->write("HTTP/1.1 " + QByteArray::number(route.status) + " Fixture\r\nContent-Type: application/json\r\n"
            + length + "Connection: close\r\n\r\n" + route.body);
        socket->disconnectFromHost();
    }

    QHash<QTcpSocket*, QByteArray> pending_;
    QList<Waiting> waiting_;
};
