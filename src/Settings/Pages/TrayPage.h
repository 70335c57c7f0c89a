#pragma once

#include "Settings/Pages/PageColumn.h"

class Shelf;
struct PageActions;

// The pocket, the Tray section's switch and its files, and what the converter makes.
class TrayPage final : public PageColumn {
    Q_OBJECT
public:
    TrayPage(Config& config, Shelf& shelf, const PageActions& actions, QWidget* parent = nullptr);
};
