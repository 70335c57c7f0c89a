#pragma once

#include "Services/ShellView.h"

#include <memory>

class TerminalView;

// The shell service's view: the terminal view, made once and never destroyed while the
// service lives (cards re-parent it and hand it back when they go).
class TerminalShellView final : public ShellView {
public:
    TerminalShellView();
    ~TerminalShellView() override;

    QWidget* widget() override;
    TerminalView& terminal() { return *view_; }

    std::vector<TerminalProcess::Problem> start(const Launch& launch) override;
    bool childInForeground() const override;
    void hangUp() override;
    void sendText(const QString& text) override;
    void reset() override;
    void applyTheme(const QFont& font, const TermTheme& theme,
        const std::array<TermTheme::PaletteColor, 16>& palette) override;

private:
    std::unique_ptr<TerminalView> view_;
};
