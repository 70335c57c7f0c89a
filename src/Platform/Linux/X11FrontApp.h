#pragma once

#include "Platform/DesktopEntry.h"
#include "Platform/FrontApp.h"
#include "Platform/RunningApps.h"
#include "Platform/Linux/X11Display.h"

#include <QByteArray>
#include <QList>

// The active window of the X display (_NET_ACTIVE_WINDOW) traced to its application's desktop
// file: the GTK application id when the window carries one, else the desktop file its process
// was launched from, else its WM_CLASS matched against the installed desktop entries.
class X11FrontApp final : public FrontApp {
public:
    // What a window tells about its application.
    struct Window {
        QString gtkApplicationId;
        QString launchedDesktopFile; // path, from the process's environment
        QString instance;            // WM_CLASS, first part
        QString windowClass;         // WM_CLASS, second part
    };

    QString desktopId() const override;
    // The processes that own the window manager's client windows (_NET_CLIENT_LIST with
    // _NET_WM_PID), each with its desktop-entry id, in the list's order.
    QList<RunningApp> runningApps() const;

    // Matched against the installed `entries` by their id and StartupWMClass.
    static QString desktopIdOf(const Window& window, const QList<DesktopEntry>& entries);
    // GIO_LAUNCHED_DESKTOP_FILE of a NUL-separated process environment, when it was set for
    // `pid` itself (GIO_LAUNCHED_DESKTOP_FILE_PID) and not inherited from a launcher.
    static QString launchedDesktopFile(const QByteArray& environment, qint64 pid);

private:
    static QString desktopIdOfWindow(xcb_connection_t* connection, xcb_window_t window);

    X11Display display_;
};
