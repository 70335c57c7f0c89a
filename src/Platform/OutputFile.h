#pragma once

#include "Platform/ScratchFolder.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A file written on the user's behalf beside another. The writer fills `path()`, a name inside a
// scratch folder in the target folder, so nothing half-written ever carries a final name; `commit`
// then moves it to the first free name without replacing anything. Whatever is not committed is
// removed with this object, on every failure, or by the next start after a crash. The folder and
// the base name are bytes as the system takes them, so a name that is no UTF-8 is kept as it is.
class OutputFile {
public:
    OutputFile(const QByteArray& folder, const QByteArray& base, const QString& extension);

    // False when the target folder cannot take the temporary.
    bool valid() const;
    QString path() const { return path_; }

    // Moves the written file to "base.ext", else "base 2.ext", "base 3.ext", ... in the target
    // folder, whichever is free at that moment; the final path, or empty when it failed.
    QByteArray commit();

    // The n-th name tried (n from 1). A name longer than `longest` bytes, which the folder's file
    // system cannot hold, loses the end of `base` (never part of a UTF-8 character) and keeps
    // its counter and extension.
    static QByteArray candidate(const QByteArray& folder, const QByteArray& base, const QString& extension, int n,
                                int longest);

private:
    QByteArray folder_;
    QByteArray base_;
    QString extension_;
    std::unique_ptr<ScratchFolder> scratch_;
    QString path_;
};
