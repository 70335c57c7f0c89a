#pragma once

#include "Platform/SystemSounds.h"

#include <QStringList>

// Sounds that are recorded instead of played, installed as the shared ones while it lives.
class RecordingSounds final : public SystemSounds {
public:
    RecordingSounds() { SystemSounds::install(this); }
    ~RecordingSounds() override { SystemSounds::install(nullptr); }
    void play(const QString& name) override { played.append(name); }

    QStringList played;
};
