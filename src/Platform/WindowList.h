#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One on-screen window as the window list describes it.
struct ListedWindow {
    QString owner;
    // Opacity 0...1; nullopt when the list gives none.
    std::optional<double> alpha;
};

// Reads the on-screen windows of every application, front to back, desktop elements left out.
using WindowList = std::function<QList<ListedWindow>()>;

// The system's window list; none where the system keeps no list to read. X11 tells no window's
// owning application reliably, and the assistant this list is read for has no Linux window, so
// Linux has none.
WindowList onScreenWindows();
