#pragma once

#include "Platform/Installable.h"

// The feedback patterns the island plays.
enum class HapticPattern { alignment, levelChange };

// Haptic feedback. Linux machines have no force-feedback trackpad, so the system's performer
// does nothing; tests install one that records.
class Haptics : public Installable<Haptics> {
public:
    virtual ~Haptics() = default;
    virtual void perform(HapticPattern pattern);

private:
    friend class Installable<Haptics>;
    static Haptics& system();
};
