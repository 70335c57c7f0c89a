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
    // connection, no such host, a transfer broken off) or the body passed the request's cap.
    using Answered = std::function<void(std::optional<QByteArray> body)>;

    // Starts a GET of `url` whose body may take up to `cap` bytes: a longer one is broken off as
    // soon as it is seen, so it is never held whole. `answered` runs once, later. Returns the
    // request's number, never 0.
    virtual quint64 get(const QUrl& url, qint64 cap, Answered answered) = 0;
    // Ends the request `number` if it is still under way; its `answered` does not run.
    virtual void abort(quint64 number) = 0;

private:
    friend class Installable<WebClient>;
    static WebClient& system();
};
