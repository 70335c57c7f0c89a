#pragma once

#include "Platform/Installable.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

// GET requests over HTTP and HTTPS, answered on the main thread. The system's client is a module
// (Linux/Module.h): Qt Network and the libraries it loads (Kerberos, libproxy) are read when
// the first request is made, not at every start.
class WebClient : public QObject, public Installable<WebClient> {
public:
    using QObject::QObject;
    // The body of the server's answer, whatever its status; nothing when no answer came (no
    // connection, no such host, a transfer broken off).
    using Answered = std::function<void(std::optional<QByteArray> body)>;

    // Starts a GET of `url`; `answered` runs once, later. Returns the request's number, never 0.
    virtual quint64 get(const QUrl& url, Answered answered) = 0;
    // Ends the request `number` if it is still under way; its `answered` does not run.
    virtual void abort(quint64 number) = 0;

private:
    friend class Installable<WebClient>;
    static WebClient& system();
};
