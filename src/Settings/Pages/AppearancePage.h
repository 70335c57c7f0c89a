#pragma once

#include "Settings/Pages/PageColumn.h"

// The island's style and glass, animation speed, extra size and menu style.
class AppearancePage final : public PageColumn {
    Q_OBJECT
public:
    explicit AppearancePage(Config& config, QWidget* parent = nullptr);

    // The glass level as a whole percentage, "65%".
    static QString percent(double level);
};
