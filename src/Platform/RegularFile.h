#pragma once

#include <QByteArray>
#include <QString>

// Reads a file of the program's own that anyone could have replaced by something else: a pipe,
// a device or a link to one is never read (opening does not wait for a writer, and nothing
// endless is taken in), and no more than a limit is read.
namespace RegularFile {

enum class Outcome {
    read,
    missing,
    notRegular, // a pipe, a device, a folder, or a link to one
    tooLarge,
    failed,     // it is there but could not be opened or read
};

struct Contents {
    Outcome outcome = Outcome::failed;
    QByteArray bytes;
};

// The whole file at `path` (a link followed) when it is a regular file of at most `limit` bytes.
Contents read(const QString& path, qint64 limit);

} // namespace RegularFile
