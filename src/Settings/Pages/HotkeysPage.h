#pragma once

#include "Settings/Pages/PageColumn.h"

struct PageActions;

// The global keyboard shortcuts and which key opens which section.
class HotkeysPage final : public PageColumn {
    Q_OBJECT
public:
    HotkeysPage(Config& config, const PageActions& actions, QWidget* parent = nullptr);
};
