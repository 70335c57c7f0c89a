#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

// The applications of the shortcuts widget are desktop entry files, kept by path in
// Config.shortcuts in the user's order, five at most when chosen here.
namespace Shortcuts {

constexpr int most = 5;

// Shows the application chooser (it does not wait for it); the applications the user adds go
// into Config.shortcuts.
void choose();
// `list` with each of `chosen` appended unless already there, then cut to the first five: the
// ones listed before come first.
QStringList merged(const QStringList& list, const QStringList& chosen);
// The desktop-entry id of the file at `path` under one of `folders` (subfolders joined by '-').
std::optional<QString> entryId(const QString& path, const QStringList& folders);
// A tile's name: the entry's Name, or for a file that has gone its file name without ".desktop".
QString name(const QString& path);
// The entry's icon; the generic application icon for a file that has gone or has none.
QIcon icon(const QString& path);
// Starts the application; a file that has gone does nothing.
void open(const QString& path);

}
