#pragma once

#include "Settings/Pages/PageColumn.h"

// The Agents section's switch.
class AgentsPage final : public PageColumn {
    Q_OBJECT
public:
    explicit AgentsPage(Config& config, QWidget* parent = nullptr);
};
