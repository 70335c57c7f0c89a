/*
 * Builds the clipboard's settings and a privacy note. Switches and the look picker store their
 * values in Config, while the history row works on the Clipboard service itself: it shows the
 * number of items, follows the service's changed signal and can empty the history. Opening the
 * strip is left to an action passed in by the caller.
 */
#include "Settings/Pages/ClipboardPage.h"

#include "Kit/SymbolLabel.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Services/Clipboard.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SegmentedPicker.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Pages/PageActions.h"

#include <QLabel>

ClipboardPage::ClipboardPage(Config& config, Clipboard& clipboard, const PageActions& actions, QWidget* parent)
    : PageColumn(config, parent)
{
    Config* settings = &config;
    auto* card = new SettingsCard(L("Clipboard", "Буфер обмена"));
    card->addRow(toggle(L("Keep the clipboard history", "Включить буфер обмена"),
        L("Text, links, colours, images and files you copy. The history lives in memory and is gone when Quillmere "
          "quits.",
            "Текст, ссылки, цвета, картинки и файлы, которые вы копируете. История хранится в памяти и исчезает при "
            "выходе из Quillmere."),
        false, &Config::showClipboard, &Config::setShowClipboard));
    card->addRow(toggle(L("Open as a strip at the bottom", "Открывать нижней панелью"),
        L("The clipboard's keyboard shortcut opens a strip of cards along the bottom of the screen instead of the "
          "island. Type to search, Escape closes.",
            "Сочетание клавиш буфера обмена открывает панель карточек у нижнего края экрана вместо острова. Печатайте, "
            "чтобы искать; Escape закрывает."),
        false, &Config::clipStrip, &Config::setClipStrip));
    card->addRow(toggle(L("Hide the strip after copying", "Скрывать панель после копирования"), QString(), false,
        &Config::clipStripHides, &Config::setClipStripHides));
    auto* open = new PlateButton(L("Open", "Открыть"));
    // The action is copied into the callback, since the actions reference need not last beyond the
    // constructor.
    connect(open, &QAbstractButton::clicked, this, [show = actions.showClipStrip] { show(); });
    card->addRow(new SettingsRow(L("Open the strip now", "Открыть панель сейчас"), QString(), false, open));
    // The order of the labels matters: index 0 is cards and index 1 the compact list. The two
    // callbacks below translate between this index and the stored flag, one each way, so a
    // reordering must change both.
    auto* look = new SegmentedPicker({L("Cards", "Карточки"), L("Compact list", "Компактный список")}, 260);
    connect(look, &SegmentedPicker::picked, this, [settings](int index) { settings->setClipCompact(index == 1); });
    follow([settings, look] { look->setChosen(settings->clipCompact() ? 1 : 0); });
    card->addRow(new SettingsRow(L("Look", "Вид"),
        L("Cards show more of what was copied; the list fits more lines. A click copies either way.",
            "Карточки показывают больше скопированного; в список помещается больше строк. Щелчок копирует в обоих "
            "случаях."),
        false, look));
    auto* clear = new PlateButton(L("Clear", "Очистить"));
    // Clearing runs inside an animation transaction, so what moves because of it moves with
    // Motion::soft. The service is held by reference and must outlive the button.
    connect(clear, &QAbstractButton::clicked, this,
        [&clipboard] { withAnimation(Motion::soft, [&] { clipboard.clear(); }); });
    // Made without a title, which count() fills in.
    auto* history = new SettingsRow(QString(), QString(), true, clear);
    // With three items the title reads "In the history: 3" and Clear is enabled; with none it ends
    // in 0 and Clear is disabled.
    auto count = [&clipboard, history, clear] {
        history->titleLabel()->setText(
            L("In the history", "В истории") + QStringLiteral(": ") + QString::number(clipboard.items().size()));
        clear->setEnabled(!clipboard.items().isEmpty());
    };
    // The first count is taken by hand, as the signal reports later changes alone. After that,
    // copying and clearing both reach the row through it.
    count();
    connect(&clipboard, &Clipboard::changed, this, count);
    card->addRow(history);
    add(card);

    auto* privacy = new SettingsCard(L("Privacy", "Конфиденциальность"));
    // A statement with a green lock in place of a switch: no setting stands behind it. The
    // skipping is not done on this page, so the programs named here have to be kept in step with
    // what the clipboard really skips.
    privacy->addRow(new SettingsRow(L("Passwords are never saved", "Пароли не сохраняются"),
        L("Anything a password manager marks as secret is skipped, and so is everything copied in Seahorse, KWallet "
          "Manager and KeePassXC.",
            "Всё, что менеджер паролей помечает как секретное, пропускается, как и всё, что скопировано в Seahorse, "
            "KWallet Manager и KeePassXC."),
        true, new SymbolLabel(QStringLiteral("lock.fill"), 14, QColor::fromRgbF(0.2f, 0.78f, 0.35f))));
    add(privacy);
}
