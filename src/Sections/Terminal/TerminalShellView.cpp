/*
 * Adapts the terminal view to the interface the shell service works with, passing calls on to it
 * and turning its end-of-process signal into the terminated callback. The view is created with the
 * adapter and owned by it, so a card may show it but must not delete it.
 */
#include "Sections/Terminal/TerminalShellView.h"

#include "Sections/Terminal/TerminalView.h"

TerminalShellView::TerminalShellView() : view_(std::make_unique<TerminalView>())
{
    // A shell can be started before any card has shown the view; this size gives it a usable grid
    // until then.
    view_->resize(660, 230);
    QObject::connect(view_.get(), &TerminalView::processTerminated, [this](std::optional<int> exitCode) {
        if (terminated)
            terminated(exitCode);
    });
}

TerminalShellView::~TerminalShellView() = default;

QWidget* TerminalShellView::widget() { return view_.get(); }

std::vector<TerminalProcess::Problem> TerminalShellView::start(const Launch& launch)
{
    return view_->startProcess(launch.executable, {}, {}, launch.argv0, launch.folder);
}

bool TerminalShellView::childInForeground() const { return view_->childInForeground(); }

void TerminalShellView::hangUp() { view_->hangUp(); }

void TerminalShellView::sendText(const QString& text) { view_->sendText(text); }

void TerminalShellView::reset() { view_->resetTerminal(); }

void TerminalShellView::applyTheme(const QFont& font, const TermTheme& theme,
    const std::array<TermTheme::PaletteColor, 16>& palette)
{
    view_->setTerminalFont(font);
    view_->setColors(theme.foreground, theme.background, theme.caret);
    std::array<TerminalView::PaletteColor, 16> colors;
    for (size_t index = 0; index < colors.size(); ++index)
        colors[index] = {palette[index].red, palette[index].green, palette[index].blue};
    view_->installPalette(colors);
    view_->update();
}
