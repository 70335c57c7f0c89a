#pragma once

#include "Settings/Pages/PageColumn.h"

struct PageActions;

// The Home section: which widgets show, the lone player, the weather's place, widget order,
// the shortcuts' applications and the focus timer.
class HomePage final : public PageColumn {
    Q_OBJECT
public:
    HomePage(Config& config, const PageActions& actions, QWidget* parent = nullptr);
};
