/*
 * Builds one card with three switches for the Music section and its player. Each is bound to its
 * own setting through toggle(), and the page starts no service itself.
 */
#include "Settings/Pages/MusicPage.h"

#include "Model/AppLanguage.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"

MusicPage::MusicPage(Config& config, QWidget* parent) : PageColumn(config, parent)
{
    auto* card = new SettingsCard(L("Music", "Музыка"));
    card->addRow(toggle(L("Show the Music section", "Включить «Музыку»"),
        L("Works with any app that plays music: browsers, Spotify, VLC and others.",
            "Работает с любым приложением, где играет музыка: браузерами, Spotify, VLC и другими."),
        false, &Config::showMusic, &Config::setShowMusic));
    // Independent of the switch above: hiding the Music section neither disables this row nor
    // changes its stored value, so the choice is still there when the section returns.
    card->addRow(toggle(L("Extended player", "Расширенный плеер"),
        L("Adds the app that is playing and a bar to seek.",
            "Добавляет приложение, в котором играет музыка, и перемотку."),
        false, &Config::playerExtended, &Config::setPlayerExtended));
    card->addRow(toggle(L("Light behind the player", "Свечение за плеером"),
        L("Soft moving light in the colours of the cover.", "Мягкий движущийся свет в цветах обложки."), true,
        &Config::playerGlow, &Config::setPlayerGlow));
    add(card);
}
