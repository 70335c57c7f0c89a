/*
 * Builds one card with the switch for finished-download notices and a plain row telling what a
 * click on the notice does. The switch writes to the settings; their change signal refreshes it
 * and, while the page is shown, starts or stops the download watch.
 */
#include "Settings/Pages/DownloadsPage.h"

#include "Kit/SymbolLabel.h"
#include "Model/AppLanguage.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Pages/PageActions.h"
#include "Settings/Window/SettingsPalette.h"

DownloadsPage::DownloadsPage(Config& config, const PageActions& actions, QWidget* parent) : PageColumn(config, parent)
{
    auto* card = new SettingsCard(L("Downloads", "Загрузки"));
    card->addRow(toggle(L("Show finished downloads", "Показывать завершённые загрузки"),
        L("A card with the file appears under the island when a download from any browser finishes in your Downloads "
          "folder.",
            "Когда в любом браузере завершается загрузка в папку «Загрузки», под островом появляется карточка с "
            "файлом."),
        false, &Config::liveDownloads, &Config::setLiveDownloads));
    Config* settings = &config;
    // The action needs the new state and the signal carries only the key, so the value is read
    // back here: switching off ends in watch(false).
    whenChanged(Config::Key::liveDownloads, [settings, watch = actions.watchDownloads] { watch(settings->liveDownloads()); });
    card->addRow(new SettingsRow(
        L("A click on the card shows the file in the file manager",
            "Кнопка на карточке показывает файл в файловом менеджере"),
        QString(), true,
        new SymbolLabel(QStringLiteral("folder.fill"), 14, SettingsPalette::accent())));
    add(card);
}
