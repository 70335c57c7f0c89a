/*
 * Builds four cards: language, startup, lock screen, and reset with quit. Switches write to the
 * settings and are re-read from them after a change, so a reset needs no code here to bring them
 * up to date. Applying the lock screen setting and quitting go through the page actions, which are
 * copied while the page is built. Showing the page also has the settings look at the login item
 * again.
 */
#include "Settings/Pages/GeneralPage.h"

#include "Model/AppLanguage.h"
#include "Settings/Controls/LanguageChip.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Pages/PageActions.h"

#include <QHBoxLayout>

GeneralPage::GeneralPage(Config& config, const PageActions& actions, QWidget* parent) : PageColumn(config, parent)
{
    // A row takes a single control, so both chips sit in one plain widget that owns them.
    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    chipRow->addWidget(new LanguageChip(QStringLiteral("en"), QStringLiteral("English"), config, chips));
    chipRow->addWidget(new LanguageChip(QStringLiteral("ru"), QStringLiteral("Русский"), config, chips));
    auto* language = new SettingsCard(L("Language", "Язык"));
    language->addRow(new SettingsRow(L("Language of the app", "Язык приложения"), QString(), true, chips));
    add(language);

    auto* startup = new SettingsCard(L("Startup", "Запуск"));
    // Built by hand because toggle() accepts only a getter returning const bool& and a setter
    // taking const bool&; the lambdas work with other signatures too. The follow() below does what
    // toggle() would otherwise do.
    auto* login = new SwitchRow(
        L("Launch at login", "Запускать при входе"), QString(), true, [&config] { return config.launchAtLogin(); },
        [&config](bool on) { config.setLaunchAtLogin(on); });
    follow([login] { login->refresh(); });
    startup->addRow(login);
    add(startup);

    auto* lock = new SettingsCard(L("Lock screen", "Экран блокировки"),
        L("Experimental. Linux lock screens are programs of their own that no other window can sit above, so for "
          "now the island does not show on the lock screen.",
            "Экспериментально. Экраны блокировки в Linux — отдельные программы, поверх которых не встаёт ни одно "
            "другое окно, поэтому пока остров на экране блокировки не виден."));
    lock->addRow(toggle(L("Keep the island on the lock screen", "Показывать остров на экране блокировки"),
        L("With music playing, the island shows the title on the lock screen. Turning this off takes effect after "
          "Quillmere is restarted.",
            "Когда играет музыка, остров показывает название на экране блокировки. Выключение вступает в силу после "
            "перезапуска Quillmere."),
        true, &Config::lockScreen, &Config::setLockScreen));
    // Runs for both directions of the switch, but not for a change made while the page is hidden.
    whenChanged(Config::Key::lockScreen, actions.applyLockScreen);
    add(lock);

    auto* reset = new PlateButton(L("Reset…", "Сбросить…"));
    connect(reset, &QAbstractButton::clicked, this, [&config] { config.reset(); });
    auto* quit = new PlateButton(L("Quit", "Выйти"));
    // Inside the lambda, quit is the copied action and not the button of the same name.
    connect(quit, &QAbstractButton::clicked, this, [quit = actions.quit] { quit(); });
    auto* end = new SettingsCard(L("Reset and quit", "Сбросить и выйти"));
    end->addRow(new SettingsRow(L("Reset all settings", "Сброс всех настроек"), QString(), false, reset));
    end->addRow(new SettingsRow(L("Quit Quillmere", "Выйти из Quillmere"), QString(), true, quit));
    add(end);
}

void GeneralPage::showEvent(QShowEvent* event)
{
    PageColumn::showEvent(event);
    config().lookAtLoginItem();
}
