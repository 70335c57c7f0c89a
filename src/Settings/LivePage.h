#pragma once

#include "Settings/PageColumn.h"

struct PageActions;

// Which live activities the closed island shows.
class LivePage final : public PageColumn {
    Q_OBJECT
public:
    LivePage(Config& config, const PageActions& actions, QWidget* parent = nullptr);
};
