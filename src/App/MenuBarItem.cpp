#include "App/MenuBarItem.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Settings/Window/SettingsWindow.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cmath>

namespace {

QIcon trayIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(MenuBarItem::iconImage(side)));
    return icon;
}

} // namespace

// Panels are light or dark, and the tray tells nobody which: a white symbol with a dark rim
// reads on both. The rim is the symbol drawn dark around a circle of offsets beneath the white
// one, inside the same square.
QImage MenuBarItem::iconImage(int side)
{
    const double rim = std::max(1.0, side / 16.0);
    const QRectF box(rim, rim, side - 2 * rim, side - 2 * rim);
    const QString symbol = QStringLiteral("rectangle.topthird.inset.filled");
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    constexpr int steps = 16;
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * M_PI * i / steps;
        Symbols::paint(painter, symbol, box.translated(rim * std::cos(angle), rim * std::sin(angle)), Qt::black);
    }
    Symbols::paint(painter, symbol, box, Qt::white);
    painter.end();
    return image;
}

MenuBarItem& MenuBarItem::shared()
{
    static MenuBarItem* instance = new MenuBarItem;
    return *instance;
}

MenuBarItem::MenuBarItem(QObject* parent) : QObject(parent)
{
    menu_ = new QMenu;
    settings_ = menu_->addAction(QString(), this, &MenuBarItem::openSettings);
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    menu_->addSeparator();
    quit_ = menu_->addAction(QString(), this, &MenuBarItem::quit);
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    retitle();
    connect(&Config::shared(), &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::language)
            retitle();
    });
    // The tray's menu belongs to no window, so its keys would work nowhere: they work where the
    // settings window is active, also one a second launch opened before the tray icon was made.
    const auto keysInWindow = [this] {
        if (QWidget* window = SettingsWindow::shared().window())
            window->addActions({settings_, quit_});
    };
    keysInWindow();
    connect(&SettingsWindow::shared(), &SettingsWindow::visibleChanged, this, [keysInWindow](bool shown) {
        if (shown)
            keysInWindow();
    });
}

void MenuBarItem::install()
{
    item_ = new QSystemTrayIcon(trayIcon(), this);
    item_->setToolTip("Quillmere");
    item_->setContextMenu(menu_);
    item_->show();
}

void MenuBarItem::retitle()
{
    settings_->setText(L("Settings…", "Настройки…"));
    quit_->setText(L("Quit Quillmere", "Выйти из Quillmere"));
}

void MenuBarItem::openSettings() { SettingsWindow::shared().show(); }

void MenuBarItem::quit() { QCoreApplication::quit(); }
