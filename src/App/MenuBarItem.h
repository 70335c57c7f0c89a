#pragma once

#include <QObject>

class QAction;
class QImage;
class QMenu;
class QSystemTrayIcon;

// The tray icon with its two-entry menu: open the settings (Ctrl+,), quit (Ctrl+Q). The menu and
// its keys are made with the instance, and the keys work while the settings window is active,
// whether or not the tray icon was made. The titles follow the language setting.
class MenuBarItem : public QObject {
    Q_OBJECT
public:
    static MenuBarItem& shared();

    // The tray symbol at `side` pixels, seen on light and dark panels alike.
    static QImage iconImage(int side);

    // Shows the tray icon with the menu; it needs the session bus.
    void install();
    QSystemTrayIcon* item() const { return item_; }

    void openSettings();
    void quit();

private:
    explicit MenuBarItem(QObject* parent = nullptr);
    void retitle();

    QSystemTrayIcon* item_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* quit_ = nullptr;
};
