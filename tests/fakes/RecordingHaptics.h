#pragma once

#include "Platform/Haptics.h"

#include <QList>

// Haptic feedback that records what was played, installed as the shared one while it lives.
class RecordingHaptics final : public Haptics {
public:
    RecordingHaptics() { Haptics::install(this); }
    ~RecordingHaptics() override { Haptics::install(nullptr); }
    void perform(HapticPattern pattern) override { played.append(pattern); }

    QList<HapticPattern> played;
};
