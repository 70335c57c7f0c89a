/*
 * Gives out request numbers before the real client exists and maps them to that client's own. An
 * entry in `started_` means the request still owes an answer; taking it out cancels it at whatever
 * stage it is.
 */
#include "Platform/Linux/ModuleWebClient.h"

ModuleWebClient::ModuleWebClient(QObject* parent)
    : WebClient(parent), client_(*this, "network", "quillmereWebClient", [](QObject*) {})
{
}

quint64 ModuleWebClient::get(const QUrl& url, qint64 cap, Answered answered)
{
    const quint64 number = ++last_;
    started_.insert(number, 0);
    client_.call([this, number, url, cap, answered = std::move(answered)](QObject* client) {
        // Ended before it could start.
        if (!started_.contains(number))
            return;
        if (!client) {
            QMetaObject::invokeMethod(this, [this, number, answered] {
                // An abort may come between the queueing and this turn; the request then stays
                // unanswered.
                if (started_.remove(number))
                    answered(std::nullopt);
            }, Qt::QueuedConnection);
            return;
        }
        started_[number] = static_cast<WebClient*>(client)->get(url, cap, [this, number, answered](std::optional<QByteArray> body) {
            started_.remove(number);
            answered(std::move(body));
        });
    });
    return number;
}

void ModuleWebClient::abort(quint64 number)
{
    const quint64 there = started_.take(number);
    // A number other than 0 came from the client, so it exists and `now` does not wait.
    if (there)
        static_cast<WebClient*>(client_.now())->abort(there);
}

WebClient& WebClient::system()
{
    static auto* client = new ModuleWebClient;
    return *client;
}
