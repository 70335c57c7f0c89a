#pragma once

#include "Platform/Scheduler.h"
#include "Platform/WindowList.h"

#include <QObject>

class Activity;
class Config;

// Whether the voice assistant's window is on screen, looked for every 1.2 s while the liveSiri
// setting is on, and published as the Siri activity. Where the system lists no windows nothing
// is looked for: no look could ever find the window.
class SiriWatch : public QObject {
    Q_OBJECT
public:
    static SiriWatch& shared();
    SiriWatch(Config& config, Activity& activity, WindowList windows, QObject* parent = nullptr);

    // Starts, restarts or stops the look by the setting.
    void apply();
    bool running() const { return timer_.pending(); }

    // The first window owned by exactly "Siri" that is not practically transparent (an absent
    // alpha counts as opaque).
    static bool look(const QList<ListedWindow>& windows);

private:
    void set(bool visible);

    Config& config_;
    Activity& activity_;
    WindowList windows_;
    Scheduler::Handle timer_;
};
