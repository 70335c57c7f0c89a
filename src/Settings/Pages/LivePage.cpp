/*
 * Builds a single card of switches for what may appear around the closed island. The page takes no
 * page actions: a switch does nothing here but store its setting, and whatever reacts to it has to
 * watch the settings. One row has no setting behind it and shows a label in place of a switch.
 */
#include "Settings/Pages/LivePage.h"

#include "Model/AppLanguage.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"

LivePage::LivePage(Config& config, QWidget* parent) : PageColumn(config, parent)
{
    auto* card = new SettingsCard(L("Around the closed island", "Вокруг закрытого острова"));
    card->addRow(toggle(L("Music", "Мультимедиа"),
        L("The cover and moving bars beside the closed island.", "Обложка и движущиеся полоски у закрытого острова."),
        false, &Config::liveMusic, &Config::setLiveMusic));
    // Stored apart from the Music switch above. This page does not tie the two together, so
    // turning Music off leaves this value as it was.
    card->addRow(toggle(L("Show track changes", "Показывать смену песен"),
        L("When a new track starts, the island grows for a few seconds and shows its title.",
            "Когда начинается новая песня, остров на несколько секунд увеличивается и показывает её название."),
        false, &Config::songChange, &Config::setSongChange));
    card->addRow(toggle(L("Battery", "Аккумулятор"),
        L("A short notice when the charger is plugged in.", "Короткое уведомление, когда подключена зарядка."), false,
        &Config::liveCharging, &Config::setLiveCharging));
    card->addRow(toggle(L("Focus timer", "Таймер фокуса"),
        L("The time left, while the timer runs and no music plays.",
            "Оставшееся время, пока идёт таймер и не играет музыка."),
        false, &Config::liveTimer, &Config::setLiveTimer));
    // This row reads and writes no setting, so it is not registered with follow() either.
    card->addRow(unavailable(L("Voice assistant", "Голосовой помощник"),
        L("The island would light up while the system's voice assistant listens. Linux desktops have no such "
          "assistant to follow.",
            "Остров светился бы, пока слушает голосовой помощник системы. У рабочих столов Linux нет такого "
            "помощника."),
        false));
    card->addRow(toggle(L("Volume", "Громкость"),
        L("The level shows in the island when the volume keys are pressed.",
            "Уровень показывается в острове при нажатии клавиш громкости."),
        false, &Config::liveVolume, &Config::setLiveVolume));
    card->addRow(toggle(L("Headphones and speakers", "Наушники и колонки"),
        L("A short notice when a wireless sound device connects.",
            "Короткое уведомление, когда подключается беспроводное аудиоустройство."),
        false, &Config::liveDevices, &Config::setLiveDevices));
    // Passes true as the closing row of the card; a row added after it has to take over that flag.
    card->addRow(toggle(L("Calendar", "Календарь"),
        L("Minutes left before an event, a quarter of an hour ahead.",
            "Минуты до события, за четверть часа до начала."),
        true, &Config::liveCalendar, &Config::setLiveCalendar));
    add(card);
}
