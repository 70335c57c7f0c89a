#pragma once

#include "Platform/RunningPlayers.h"

#include <QSet>
#include <QStringList>

// Players that run because the test says so, installed as the shared ones while it lives;
// raising one is recorded.
class FakeRunningPlayers final : public RunningPlayers {
public:
    FakeRunningPlayers() { RunningPlayers::install(this); }
    ~FakeRunningPlayers() override { RunningPlayers::install(nullptr); }

    bool running(const QString& id) override { return ids.contains(id); }
    bool raise(const QString& id) override
    {
        raised << id;
        return ids.contains(id);
    }

    QSet<QString> ids;
    QStringList raised;
};
