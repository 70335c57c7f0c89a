#pragma once

#include "Platform/Installable.h"

#include <QString>

// Short sounds the program plays by name ("Glass", "Hero"), through the desktop's sound theme and
// sound server. A sound that cannot be found, or no sound server, plays nothing; tests install
// one that records.
class SystemSounds : public Installable<SystemSounds> {
public:
    virtual ~SystemSounds() = default;
    virtual void play(const QString& name) = 0;

    // The sound theme's event name that stands for one of the program's sound names; other
    // names are taken as event names themselves.
    static QString eventId(const QString& name);

private:
    friend class Installable<SystemSounds>;
    static SystemSounds& system();
};
