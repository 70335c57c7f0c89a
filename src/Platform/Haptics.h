#pragma once

// The feedback patterns the island plays.
enum class HapticPattern { alignment, levelChange };

// Haptic feedback. Linux machines have no force-feedback trackpad, so the system's performer
// does nothing; tests install one that records.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void perform(HapticPattern pattern);

    static Haptics& shared();
    // Installs `haptics` as the shared one; nullptr restores the system's.
    static void install(Haptics* haptics);
};
