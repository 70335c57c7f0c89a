#pragma once

#include "Platform/WebClient.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>

// The system's web client, installed for a test, with a record of every request that has ended:
// answered (after its callback ran) or aborted. A test that proves a late reply changes nothing
// waits until that reply has ended, instead of waiting a fixed time.
class WatchedWebClient final : public WebClient {
public:
    WatchedWebClient() : real_(WebClient::shared()) { WebClient::install(this); }
    ~WatchedWebClient() override { WebClient::install(nullptr); }

    quint64 get(const QUrl& url, qint64 cap, Answered answered) override
    {
        auto number = std::make_shared<quint64>(0);
        *number = real_.get(url, cap, [this, number, answered = std::move(answered)](std::optional<QByteArray> body) {
            answered(std::move(body));
            end(*number);
        });
        open_.insert(*number, url.toString());
        asked_.append(url.toString());
        return *number;
    }
    void abort(quint64 number) override
    {
        if (lateAnswers)
            return;
        real_.abort(number);
        end(number);
    }

    // When set, an abort comes too late to stop the answer, as when the answer is already on its
    // way: the request's callback still runs, and the request ends after it.
    bool lateAnswers = false;

    // Whether a request whose address contains `text` was made.
    bool asked(const QString& text) const
    {
        return std::any_of(asked_.begin(), asked_.end(), [&](const QString& url) { return url.contains(text); });
    }
    // Whether a request whose address contains `text` has ended.
    bool ended(const QString& text) const
    {
        return std::any_of(ended_.begin(), ended_.end(), [&](const QString& url) { return url.contains(text); });
    }

private:
    void end(quint64 number)
    {
        if (open_.contains(number))
            ended_.append(open_.take(number));
    }

    WebClient& real_;
    QHash<quint64, QString> open_;
    QStringList asked_;
    QStringList ended_;
};
