#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// The agents' log files: found by walking a folder, and read from an offset on. Only regular
// files are read, so a pipe or a device under a log's name never blocks a scan.
namespace LogFiles {

struct Entry {
    QByteArray path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    // Nanoseconds since the epoch.
    qint64 modified = 0;
};

// Regular files (symbolic links followed) whose names end in "." + `extension`, anywhere under
// `root`; hidden files and folders are left out, and linked folders are not entered.
std::vector<Entry> list(const QByteArray& root, const char* extension);

struct Piece {
    QByteArray bytes;
    // The offset after the last byte read.
    qint64 end = 0;
};

// The bytes of `entry`'s file from `offset` to the size the file had when opened; nothing when
// it cannot be read, is no longer a regular file, or is another file than `entry` names.
std::optional<Piece> read(const Entry& entry, qint64 offset);

} // namespace LogFiles
