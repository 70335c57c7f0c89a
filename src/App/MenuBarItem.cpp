#include "App/MenuBarItem.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Settings/SettingsWindow.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

QIcon trayIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(Symbols::pixmap("rectangle.topthird.inset.filled", side, Qt::white, 1));
    return icon;
}

} // namespace

MenuBarItem& MenuBarItem::shared()
{
    static MenuBarItem* instance = new MenuBarItem;
    return *instance;
}

void MenuBarItem::install()
{
    item_ = new QSystemTrayIcon(trayIcon(), this);
    item_->setToolTip("Quillmere");
    menu_ = new QMenu;
    QAction* settings = menu_->addAction(L("Settings…", "Настройки…"), this, &MenuBarItem::openSettings);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    menu_->addSeparator();
    QAction* quitAction = menu_->addAction(L("Quit Quillmere", "Выйти из Quillmere"), this, &MenuBarItem::quit);
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    item_->setContextMenu(menu_);
    item_->show();
}

void MenuBarItem::openSettings() { SettingsWindow::shared().show(); }

void MenuBarItem::quit() { QCoreApplication::quit(); }
