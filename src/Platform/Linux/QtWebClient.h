#pragma once

#include "Platform/WebClient.h"

#include <QHash>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Requests through Qt Network, in the module quillmere-network (Module.h).
class QtWebClient final : public WebClient {
public:
    QtWebClient();

    quint64 get(const QUrl& url, qint64 cap, Answered answered) override;
    void abort(quint64 number) override;

    // The body at `url` if it ends within `timeout` seconds and stays within `cap` bytes; blocks
    // while it downloads, so only for worker threads.
    static std::optional<QByteArray> download(const QUrl& url, qint64 cap, double timeout);

private:
    QNetworkAccessManager* network_;
    QHash<quint64, QNetworkReply*> replies_;
    quint64 last_ = 0;
};
