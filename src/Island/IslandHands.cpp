/*
 * Fills a self-deleting menu whose actions hold the NotchState by reference, so the state must
 * live as long as the menu can be clicked.
 */
#include "Island/IslandHands.h"

#include "App/AppLanguage.h"
#include "Island/NotchState.h"
#include "Island/Symbols.h"
#include "Settings/SettingsWindow.h"

#include <QCoreApplication>
#include <QMenu>

QMenu* IslandHands::menu(NotchState& state, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The icon is drawn for the parent's pixel ratio, or for 1 when there is no parent.
    const double ratio = parent ? parent->devicePixelRatioF() : 1;
    const QIcon grid(Symbols::pixmap(QStringLiteral("square.grid.2x2"), 16, menu->palette().color(QPalette::Text), ratio));
    menu->addAction(grid, L("Edit widgets", "Изменить разделы"), [&state] { state.beginEditing(); });
    menu->addAction(L("Open Settings", "Открыть настройки"), [&state] {
        state.close();
        SettingsWindow::shared().show();
    });
    menu->addSeparator();
    menu->addAction(L("Quit Quillmere", "Выйти из Quillmere"), [] { QCoreApplication::quit(); });
    return menu;
}
