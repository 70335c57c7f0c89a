#pragma once

#include "Settings/Pages/PageColumn.h"

// How the island behaves over full-screen windows, how it opens and whether it stays open.
class BehaviorPage final : public PageColumn {
    Q_OBJECT
public:
    explicit BehaviorPage(Config& config, QWidget* parent = nullptr);
};
