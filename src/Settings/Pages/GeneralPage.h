#pragma once

#include "Settings/Pages/PageColumn.h"

struct PageActions;

// Language, login item, lock screen, reset and quit.
class GeneralPage final : public PageColumn {
    Q_OBJECT
public:
    GeneralPage(Config& config, const PageActions& actions, QWidget* parent = nullptr);

protected:
    // The autostart entry may have been removed or made by hand since the switch last looked.
    void showEvent(QShowEvent* event) override;
};
