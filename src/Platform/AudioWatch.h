#pragma once

#include "Platform/Installable.h"

#include <functional>

// Tells the now-playing service when the machine's sound changes and whether another program
// is sounding now, so that it polls the players only when that may show something new.
class AudioWatch : public Installable<AudioWatch> {
public:
    virtual ~AudioWatch() = default;

    // Installs the watch once; later calls do nothing.
    virtual void start() = 0;
    // Another process plays sound right now; the program's own sound never counts.
    virtual bool anyPlaying() const = 0;

    // Called on the main thread on every change.
    std::function<void()> onChange;

private:
    friend class Installable<AudioWatch>;
    static AudioWatch& system();
};
