/*
 * Builds a menu whose actions act on the given NotchState by reference, so the state has to
 * outlive the menu.
 */
#include "Island/IslandContextMenu.h"

#include "Island/NotchState.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"

#include <QCoreApplication>
#include <QMenu>

QMenu* IslandContextMenu::menu(NotchState& state, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The menu is deleted when it closes, so a caller must not use the pointer after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const double ratio = parent ? parent->devicePixelRatioF() : 1;
    const QIcon grid(Symbols::pixmap(QStringLiteral("square.grid.2x2"), 16, menu->palette().color(QPalette::Text), ratio));
    menu->addAction(grid, L("Edit widgets", "Изменить разделы"), [&state] { state.beginEditing(); });
    menu->addAction(L("Open Settings", "Открыть настройки"), [&state] {
        state.close();
        state.openSettings();
    });
    menu->addSeparator();
    menu->addAction(L("Quit Quillmere", "Выйти из Quillmere"), [] { QCoreApplication::quit(); });
    return menu;
}
