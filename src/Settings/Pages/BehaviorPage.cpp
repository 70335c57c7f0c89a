/*
 * Builds three cards of switches: hiding over full-screen windows, ways of opening the island, and
 * staying open. Each switch made by toggle() is tied to a getter and a setter of Config, so the
 * page keeps no state of its own and a new switch needs just such a pair. Nothing here acts on the
 * island.
 */
#include "Settings/Pages/BehaviorPage.h"

#include "Model/AppLanguage.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"

BehaviorPage::BehaviorPage(Config& config, QWidget* parent) : PageColumn(config, parent)
{
    // The island's controller follows the full-screen setting itself, so the page only stores it.
    auto* full = new SettingsCard(L("Full screen", "Полный экран"));
    // The flag after the texts is true on a card's last row, here the single one. A row added
    // below it would take the true over.
    full->addRow(toggle(L("Hide over full-screen apps", "Скрывать поверх полноэкранных приложений"),
        L("In a film or a game that fills the screen the island does not show at all.",
            "В фильме или игре на весь экран остров не показывается совсем."),
        true, &Config::hideInFullscreen, &Config::setHideInFullscreen));
    add(full);

    auto* island = new SettingsCard(L("Island", "Остров"));
    island->addRow(toggle(L("Open when the pointer is over it", "Открывать при наведении курсора"),
        L("When off, the island opens with a click.", "Если выключено, остров открывается по клику."), false,
        &Config::openOnHover, &Config::setOpenOnHover));
    // This row gets no getter or setter, so nothing is stored for it. It stands between two
    // working switches to tell why the feature is absent.
    island->addRow(unavailable(L("Haptic feedback", "Тактильный отклик"),
        L("A tap felt under the fingers when the island opens. Linux has no touchpads that answer with one.",
            "Лёгкий толчок под пальцами при открытии острова. В Linux нет сенсорных панелей, которые так отвечают."),
        false));
    island->addRow(toggle(L("Gestures", "Жесты"),
        L("Two fingers over the island: down opens it, up closes it, sideways changes the track.",
            "Двумя пальцами над островом: вниз открывает его, вверх закрывает, в стороны переключает трек."),
        true, &Config::gestures, &Config::setGestures));
    add(island);

    auto* closing = new SettingsCard(L("Closing", "Закрытие"));
    closing->addRow(toggle(L("Stay open when the pointer leaves", "Не закрывать при уходе курсора"),
        L("The island closes with a click outside it or with Escape.",
            "Остров закрывается кликом вне его или клавишей Escape."),
        true, &Config::stayOpen, &Config::setStayOpen));
    add(closing);
}
