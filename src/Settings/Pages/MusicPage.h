#pragma once

#include "Settings/Pages/PageColumn.h"

// The Music section's switch and the player's look.
class MusicPage final : public PageColumn {
    Q_OBJECT
public:
    explicit MusicPage(Config& config, QWidget* parent = nullptr);
};
