/*
 * Builds a page with one card: a switch for the terminal section and a row that shows the shell's
 * path beside a restart button. The path comes from shellPath, which the constructor calls once
 * and again on every Shell::changed, so the label follows a shell that starts or changes later.
 */
#include "Settings/Pages/TerminalPage.h"

#include "Model/AppLanguage.h"
#include "Services/Shell.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Pages/PageActions.h"
#include "Settings/Window/SettingsPalette.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

QString TerminalPage::shellPath(const Shell& shell)
{
    if (!shell.startedShell().isEmpty())
        return shell.startedShell();
    // Stays empty when SHELL is unset, which chooseShell can tell apart from a variable set to an
    // empty string. If chooseShell returns nothing, the variable's own value is shown, and
    // /bin/zsh only when SHELL is unset.
    std::optional<QString> variable;
    if (qEnvironmentVariableIsSet("SHELL"))
        variable = qEnvironmentVariable("SHELL");
    return Shell::chooseShell(variable, QStringLiteral("/bin/sh")).value_or(variable.value_or(QStringLiteral("/bin/zsh")));
}

TerminalPage::TerminalPage(Config& config, Shell& shell, const PageActions& actions, QWidget* parent)
    : PageColumn(config, parent)
{
    auto* card = new SettingsCard(L("Terminal", "Терминал"));
    card->addRow(toggle(L("Show the Terminal section", "Включить «Терминал»"),
        L("Your own shell, started in your home folder. Click outside the island to close it.",
            "Ваша собственная оболочка, запущенная в домашней папке. Щёлкните вне острова, чтобы закрыть его."),
        false, &Config::showTerminal, &Config::setShowTerminal));
    auto* control = new QWidget;
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    QLabel* path = TextLabel::make(QString(), mono, SettingsPalette::secondary(), control);
    auto* restart = new PlateButton(L("Restart the shell", "Перезапустить оболочку"), false, control);
    // The handler keeps its own copy of the action, so a click does not depend on `actions` still
    // existing.
    connect(restart, &QAbstractButton::clicked, this, [again = actions.restartShell] { again(); });
    row->addWidget(path);
    row->addWidget(restart);
    auto showPath = [&shell, path] { path->setText(shellPath(shell)); };
    showPath();
    connect(&shell, &Shell::changed, this, showPath);
    card->addRow(new SettingsRow(L("Shell", "Оболочка"), QString(), true, control));
    add(card);
}
