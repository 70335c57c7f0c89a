#pragma once

#include "Settings/Pages/PageColumn.h"

class Shell;
struct PageActions;

// The Terminal section's switch and its shell.
class TerminalPage final : public PageColumn {
    Q_OBJECT
public:
    TerminalPage(Config& config, Shell& shell, const PageActions& actions, QWidget* parent = nullptr);

    // The shell the terminal runs: the one it started, else the one it would start.
    static QString shellPath(const Shell& shell);
};
