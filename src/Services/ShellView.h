#pragma once

#include "Platform/TerminalProcess.h"
#include "Services/TermTheme.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// What the shell service needs of the terminal view it owns: start a child on it, type into
// it, hang it up, reset the screen and dress it. The view reports the end of each child it
// started, once, through `terminated`; a child that was replaced or hung up on is never reported.
class ShellView {
public:
    struct Launch {
        QString executable;
        QString argv0;
        // The child enters it; our own process never changes folder.
        QString folder;
    };

    virtual ~ShellView() = default;

    virtual QWidget* widget() = 0;
    // Starts the child, hanging up any earlier one; what kept it from starting.
    virtual std::vector<TerminalProcess::Problem> start(const Launch& launch) = 0;
    // True while the started child itself (not a program it runs) has the terminal.
    virtual bool childInForeground() const = 0;
    virtual void hangUp() = 0;
    virtual void sendText(const QString& text) = 0;
    virtual void reset() = 0;
    virtual void applyTheme(const QFont& font, const TermTheme& theme,
        const std::array<TermTheme::PaletteColor, 16>& palette) = 0;

    std::function<void(std::optional<int> exitCode)> terminated;
};
