#pragma once

#include "Settings/Pages/PageColumn.h"

struct PageActions;

// The notice card for finished downloads.
class DownloadsPage final : public PageColumn {
    Q_OBJECT
public:
    DownloadsPage(Config& config, const PageActions& actions, QWidget* parent = nullptr);
};
