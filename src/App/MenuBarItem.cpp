#include "App/MenuBarItem.h"

#include "App/AppLanguage.h"
#include "Settings/SettingsWindow.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

// A rounded screen outline with its top third filled: the island at the top of a display.
QIcon trayIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const double unit = side / 16.0;
        const QRectF frame(1.5 * unit, 3 * unit, 13 * unit, 10 * unit);
        painter.setPen(QPen(Qt::white, 1.2 * unit));
        painter.drawRoundedRect(frame, 2 * unit, 2 * unit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(frame.left() + 2 * unit, frame.top() + 2 * unit, frame.width() - 4 * unit, 2.2 * unit), 0.8 * unit, 0.8 * unit);
        icon.addPixmap(pixmap);
    }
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
