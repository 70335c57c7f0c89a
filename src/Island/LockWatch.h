#pragma once

#include <QObject>

class Activity;
class Config;
class ScreenLock;

// Follows the screen lock: publishes it as the locked flag of the live activities and, while
// the lockScreen setting is on, places the island panels over the lock screen.
class LockWatch : public QObject {
    Q_OBJECT
public:
    static LockWatch& shared();
    LockWatch(Config& config, Activity& activity, ScreenLock& lock, QObject* parent = nullptr);

    // Adopts the panels when the setting is on; starts following the lock once.
    void apply();

private:
    void adoptAll();

    Config& config_;
    Activity& activity_;
    ScreenLock& lock_;
    bool started_ = false;
};
