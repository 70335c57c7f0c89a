#pragma once

#include "Platform/Defaults.h"
#include "Services/Tasks.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The task list's own file, tasks.json beside the settings, with a bound of its own: the list
// can outgrow what the settings file may hold. Lists kept before the file existed sit in the
// settings under "tasks" and move into it. Both functions run on the list's worker.
namespace TaskFile {

// The file is read up to this size, and nothing larger is written, so that what is written
// always reads again.
constexpr qint64 largestFile = 64 * 1024 * 1024;

// The entry the settings hold under "tasks": whether there is one, and how to read its bytes
// (nothing when it is not data).
struct Entry {
    bool present = false;
    Defaults::Reading data;
};

struct Loaded {
    // The list, or nothing when the file (or, without a file, the settings' entry) does not read.
    std::optional<QList<Tasks::Item>> items;
    // The size of the list as it is written.
    qint64 bytes = 2;
    // The list is not yet in the file in its written form: filled-in ids and creation moments,
    // or a list that comes from the settings.
    bool rewrite = false;
    // The list came from the settings' entry, which goes once the file holds it.
    bool fromSettings = false;
    // The file is there but does not read: it is kept aside before the first write.
    bool setAside = false;
    // The settings still hold a copy of the file's list (a move cut short), which can go.
    bool staleEntry = false;
};

// The list's file beside the settings file at `settings`.
QString path(const QString& settings);

Loaded read(const QString& path, const Entry& entry, const QDateTime& now);

// Writes `bytes` to `path` atomically; false when they are over the bound or the disk refuses.
bool write(const QString& path, const QByteArray& bytes);

// Moves an unreadable file to the first free name of `path.unreadable`, `path.unreadable.1`, ...
void setAside(const QString& path);

} // namespace TaskFile
