#pragma once

#include "Settings/Pages/PageColumn.h"

class Clipboard;
struct PageActions;

// The clipboard history, its strip and its look, and what is never kept.
class ClipboardPage final : public PageColumn {
    Q_OBJECT
public:
    ClipboardPage(Config& config, Clipboard& clipboard, const PageActions& actions, QWidget* parent = nullptr);
};
