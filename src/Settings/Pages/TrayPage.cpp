/*
 * Builds three cards: the pocket's switch with a button that opens it, the tray's switch with a
 * file counter and a button that empties it, and a plain list of what the converter offers.
 * Settings go through Config, commands through PageActions, and the counter is read from the
 * Shelf, whose changed signal keeps it current.
 */
#include "Settings/Pages/TrayPage.h"

#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Services/Shelf.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Pages/PageActions.h"

#include <QLabel>

TrayPage::TrayPage(Config& config, Shelf& shelf, const PageActions& actions, QWidget* parent)
    : PageColumn(config, parent)
{
    auto* pocket = new SettingsCard(L("Pocket", "Карман"));
    pocket->addRow(toggle(L("Open the pocket by shaking a file", "Открывать карман встряхиванием файла"),
        L("Shake a file from side to side while dragging it: a small shelf opens under the pointer. What you drop "
          "there lies in the tray too.",
            "Встряхните файл из стороны в сторону, пока тянете его: под курсором откроется небольшая полка. Что вы "
            "туда положите, окажется и в трее."),
        false, &Config::pocket, &Config::setPocket));
    // The switch is bound to the stored setting alone; the action that applies it is registered
    // separately, for the pocket key.
    whenChanged(Config::Key::pocket, actions.applyPocket);
    auto* open = new PlateButton(L("Open", "Открыть"));
    connect(open, &QAbstractButton::clicked, this, [show = actions.showPocket] { show(); });
    pocket->addRow(new SettingsRow(L("Open the pocket now", "Открыть карман сейчас"), QString(), true, open));
    add(pocket);

    auto* tray = new SettingsCard(L("Tray", "Трей"));
    tray->addRow(toggle(L("Show the Tray section", "Включить «Трей»"),
        L("Drag files to the top of the screen: the island opens with three places to drop them.",
            "Перетащите файлы к верхнему краю экрана: остров откроется с тремя местами, куда их положить."),
        false, &Config::showTray, &Config::setShowTray));
    auto* empty = new PlateButton(L("Empty", "Очистить"));
    // The shelf is cleared inside a Motion::soft transaction. The counter is not touched here: it
    // follows through the changed signal.
    connect(empty, &QAbstractButton::clicked, this, [&shelf] { withAnimation(Motion::soft, [&] { shelf.clear(); }); });
    auto* files = new SettingsRow(QString(), QString(), true, empty);
    // The row's title serves as the counter, which is why the row is created with an empty one.
    // Three items give "Files in the tray: 3" and an enabled button; with none the count is 0 and
    // the button is disabled.
    auto count = [&shelf, files, empty] {
        files->titleLabel()->setText(
            L("Files in the tray", "Файлов в трее") + QStringLiteral(": ") + QString::number(shelf.items().size()));
        empty->setEnabled(!shelf.items().isEmpty());
    };
    count();
    connect(&shelf, &Shelf::changed, this, count);
    tray->addRow(files);
    add(tray);

    auto* converter = new SettingsCard(L("Converter", "Конвертер"));
    // These rows only inform, so they pass no control. Format names read the same in both
    // languages and stay outside L.
    converter->addRow(new SettingsRow(L("Images", "Изображения"),
        QStringLiteral("PNG · JPEG · HEIC · PDF · ") + L("background removal", "удаление фона"), false, nullptr));
    converter->addRow(new SettingsRow(L("Video", "Видео"), QStringLiteral("MP4 · 720p · GIF · M4A"), false, nullptr));
    converter->addRow(new SettingsRow(L("Sound", "Звук"), QStringLiteral("M4A"), true, nullptr));
    add(converter);
}
