/*
 * Takes one snapshot of a folder, keeping each entry's size and kind in a hash, so later questions
 * are answered from memory without touching the disk.
 */
#include "Services/FolderLook.h"

#include "Platform/LocalPath.h"

FolderLook FolderLook::of(const QByteArray& folder, const std::function<bool(const QByteArray&)>& summed)
{
    FolderLook look;
    for (const QByteArray& name : LocalPath::names(folder)) {
        const QByteArray path = folder + '/' + name;
        Entry entry{LocalPath::size(path), LocalPath::isFolder(path)};
        // Only one level is added: a folder inside counts by its own LocalPath::size, not by its
        // contents.
        if (entry.folder && summed(name))
            for (const QByteArray& inner : LocalPath::names(path))
                entry.size += LocalPath::size(path + '/' + inner);
        look.entries_.insert(name, entry);
    }
    return look;
}

QSet<QByteArray> FolderLook::names() const
{
    QSet<QByteArray> names;
    names.reserve(entries_.size());
    for (auto entry = entries_.cbegin(); entry != entries_.cend(); ++entry)
        names.insert(entry.key());
    return names;
}

qint64 FolderLook::size(const QByteArray& name) const
{
    const auto entry = entries_.constFind(name);
    // An empty file gives 0, so -1 stays the mark of an absent entry.
    return entry == entries_.cend() ? -1 : entry->size;
}

bool FolderLook::isFolder(const QByteArray& name) const
{
    const auto entry = entries_.constFind(name);
    return entry != entries_.cend() && entry->folder;
}
