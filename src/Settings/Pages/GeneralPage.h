#pragma once

#include "Settings/Pages/PageColumn.h"

struct PageActions;

// Language, login item, lock screen, reset and quit.
class GeneralPage final : public PageColumn {
    Q_OBJECT
public:
    GeneralPage(Config& config, const PageActions& actions, QWidget* parent = nullptr);
};
