#pragma once

#include "Platform/Installable.h"

#include <QList>
#include <QString>

// An application that shows a top-level window: its process and its desktop-entry id.
struct RunningApp {
    qint64 pid = 0;
    QString desktopId;
    bool operator==(const RunningApp&) const = default;
};

// The applications with windows on the screen, in the window manager's order, one entry per
// process.
class RunningApps : public Installable<RunningApps> {
public:
    virtual ~RunningApps() = default;
    virtual QList<RunningApp> list() const = 0;

private:
    friend class Installable<RunningApps>;
    static RunningApps& system();
};
