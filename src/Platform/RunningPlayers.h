#pragma once

#include "Platform/Installable.h"

#include <QString>

#include <functional>

// The media players that run now, named by the identifiers of the program's player tables
// (AppIds): a player runs while its MPRIS name on the session bus has an owner.
class RunningPlayers : public Installable<RunningPlayers> {
public:
    virtual ~RunningPlayers() = default;

    virtual bool running(const QString& id) = 0;
    // Brings the running player's window forward; a player that is not running is not started.
    // False when none answered.
    virtual bool raise(const QString& id) = 0;

    // Called on the main thread when a player starts or stops running.
    std::function<void()> onChange;

private:
    friend class Installable<RunningPlayers>;
    static RunningPlayers& system();
};
