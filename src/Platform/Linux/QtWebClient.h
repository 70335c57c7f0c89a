#pragma once

#include "Platform/WebClient.h"

#include <QHash>
#include <QThread>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Requests through Qt Network, in the module quillmere-network (Module.h). The requests run on a
// thread of their own: Qt reads, inflates (a gzip answer can inflate to many megabytes) and caps
// a reply on the thread of its access manager, which would otherwise be the main one.
class QtWebClient final : public WebClient {
public:
    QtWebClient();
    ~QtWebClient() override;

    quint64 get(const QUrl& url, qint64 cap, Answered answered) override;
    void abort(quint64 number) override;

    // The body at `url` if it ends within `timeout` seconds and stays within `cap` bytes; blocks
    // while it downloads, so only for worker threads.
    static std::optional<QByteArray> download(const QUrl& url, qint64 cap, double timeout);

private:
    class Requests;

    QThread thread_;
    // Lives on `thread_`.
    Requests* requests_;
    // The callbacks of the requests under way, by number; only the main thread touches them.
    QHash<quint64, Answered> answers_;
    quint64 last_ = 0;
};
