#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One application's desktop entry (the [Desktop Entry] group of a .desktop file), read as far
// as launching it needs. Ids come from other programs, so only an id that names an entry
// exactly is ever looked up, and the Exec line becomes an argument vector, never a shell line.
struct DesktopEntry {
    QString id;
    QString path;
    QString name;
    QString exec;
    QString icon;
    QString startupWMClass;

    // The "applications" folders of the XDG data directories, most important first.
    static QStringList applicationFolders();

    // Whether `id` can name a desktop entry: not empty, no path separator, no leading dot.
    static bool validId(const QString& id);

    // The entry `id`.desktop in the first folder that has it (an entry in a subfolder, whose id
    // joins the folders with '-', counts too). Nothing for an unknown or invalid id, an entry
    // that is not an application, one that is hidden, or one without an Exec line.
    static std::optional<DesktopEntry> find(const QString& id, const QStringList& folders);

    // Every launchable entry under `folders`, the first folder winning for an id.
    static QList<DesktopEntry> installed(const QStringList& folders);

    // Entries are small; a larger file is not one.
    static constexpr qint64 largestFile = 1 << 20;

    // Reads the entry `id` from the file at `path` (a link followed), kept as its path, when it
    // is a regular file of at most `largestFile` bytes: any program can put a pipe or a device
    // in an applications folder, and reading one would wait for ever or take in bytes without end.
    static std::optional<DesktopEntry> readFile(const QString& id, const QString& path);

    // Reads the entry from the text of a .desktop file; nothing when it is not a launchable
    // application.
    static std::optional<DesktopEntry> parse(const QString& id, const QString& text);

    // The program and its arguments from an Exec value with its field codes removed ("%%"
    // stays a single '%'); nothing for an unbalanced quote or an empty line.
    static std::optional<QStringList> arguments(const QString& exec);
};
