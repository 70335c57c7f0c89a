#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <functional>

// One look at a folder's direct entries, named by the bytes the system gives (hidden ones
// included), with each entry's size. Taken on a worker: listing and sizing touch the disk.
class FolderLook {
public:
    // `summed` tells which folders count the files directly inside them as their size; other
    // folders count 0.
    static FolderLook of(const QByteArray& folder, const std::function<bool(const QByteArray&)>& summed);

    QSet<QByteArray> names() const;
    // Bytes of the entry; -1 when there is none.
    qint64 size(const QByteArray& name) const;
    bool isFolder(const QByteArray& name) const;

private:
    struct Entry {
        qint64 size = 0;
        bool folder = false;
    };
    QHash<QByteArray, Entry> entries_;
};
