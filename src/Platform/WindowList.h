#pragma once

#include <QList>
#include <QString>

#include <optional>

// One on-screen window as the window list describes it.
struct ListedWindow {
    QString owner;
    // Opacity 0...1; nullopt when the list gives none.
    std::optional<double> alpha;
};

// The on-screen windows of every application, front to back, desktop elements left out. X11
// tells no window's owning application reliably, and the assistant this list is read for has
// no Linux window, so the list is empty.
QList<ListedWindow> onScreenWindows();
