#pragma once

#include "Platform/LocalPath.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A hidden folder ".quillmere-XXXXXX" beside a file being made, for its unfinished output; it is
// removed with this object. While it exists a record names it (in `records`, one small file per
// folder, named after the owning process), so that a later start can remove what a program that
// ended without cleaning up (a crash, kill -9) left behind, and nothing else. The parent is the
// bytes the system gave, so a folder whose name is no UTF-8 takes it too.
class ScratchFolder {
public:
    explicit ScratchFolder(const QByteArray& parent, const QString& records = defaultRecords());
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // False when the folder could not be made.
    bool valid() const { return reach_ && !reach_->path().isEmpty(); }
    // The folder's bytes.
    const QByteArray& place() const { return place_; }
    // A path as text that reaches the folder, for Qt's file functions and child processes.
    QString path() const { return valid() ? reach_->path() : QString(); }
    QString filePath(const QString& name) const;

    // Removes the folders whose owning process has ended, with their records. A record naming
    // something that is not such a folder of this user (a link, a file, another name) is dropped
    // and the thing left alone. The number of folders removed.
    static int removeLeftovers(const QString& records = defaultRecords());

    // Quillmere/scratch in the user's data folder.
    static QString defaultRecords();

private:
    QByteArray place_;
    std::optional<LocalPath::Reach> reach_;
    QString record_;
};
