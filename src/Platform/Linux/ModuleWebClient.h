#pragma once

#include "Platform/Linux/ModuleObject.h"
#include "Platform/WebClient.h"

#include <QHash>

// The client of the module quillmere-network, which links Qt Network, loaded after the first
// request (ModuleObject.h). Requests made meanwhile start once it is there; without the module
// each is answered with nothing.
class ModuleWebClient final : public WebClient {
public:
    explicit ModuleWebClient(QObject* parent = nullptr);

    quint64 get(const QUrl& url, qint64 cap, Answered answered) override;
    void abort(quint64 number) override;

private:
    // Each request under way, by its number here, with its number in the module's client: 0
    // until it has started there.
    QHash<quint64, quint64> started_;
    quint64 last_ = 0;
    ModuleObject client_;
};
