#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

// The tray icon with its two-entry menu: open the settings, quit. The titles are chosen once,
// when it is installed.
class MenuBarItem : public QObject {
    Q_OBJECT
public:
    static MenuBarItem& shared();

    void install();
    QSystemTrayIcon* item() const { return item_; }

    void openSettings();
    void quit();

private:
    QSystemTrayIcon* item_ = nullptr;
    QMenu* menu_ = nullptr;
};
