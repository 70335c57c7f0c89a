#pragma once

#include "Platform/Workspace.h"

#include <QList>
#include <QStringList>

// A desktop that records what it is asked to open and reveal, installed as the shared one while
// it lives. Opening succeeds when the test says so.
class FakeWorkspace final : public Workspace {
public:
    FakeWorkspace() { Workspace::install(this); }
    ~FakeWorkspace() override { Workspace::install(nullptr); }
    bool open(const QString& id) override
    {
        opened << id;
        return opens;
    }
    void reveal(const QUrl& file) override { revealed << file; }

    bool opens = false;
    QStringList opened;
    QList<QUrl> revealed;
};
