#pragma once

#include "Platform/RunningPlayers.h"

#include <QSet>
#include <QStringList>

// Players that run because the test says so, installed as the shared ones while it lives;
// launching and quitting one is told, raising one is recorded.
class FakeRunningPlayers final : public RunningPlayers {
public:
    FakeRunningPlayers() { RunningPlayers::install(this); }
    ~FakeRunningPlayers() override { RunningPlayers::install(nullptr); }

    bool running(const QString& id) override { return ids_.contains(id); }
    bool raise(const QString& id) override
    {
        raised << id;
        return ids_.contains(id);
    }

    void launch(const QString& id) { set(id, true); }
    void quit(const QString& id) { set(id, false); }

    QStringList raised;

private:
    void set(const QString& id, bool running)
    {
        if (ids_.contains(id) == running)
            return;
        if (running)
            ids_.insert(id);
        else
            ids_.remove(id);
        if (onChange)
            onChange();
    }

    QSet<QString> ids_;
};
