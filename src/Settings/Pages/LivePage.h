#pragma once

#include "Settings/Pages/PageColumn.h"

// Which live activities the closed island shows.
class LivePage final : public PageColumn {
    Q_OBJECT
public:
    explicit LivePage(Config& config, QWidget* parent = nullptr);
};
