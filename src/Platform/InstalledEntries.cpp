#include "Platform/InstalledEntries.h"

#include "Platform/LastingQueue.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace {

QThreadPool& queue()
{
    // One reading at a time, apart from the pool Qt's painting uses; kept for the life of the
    // process, as a reading may still be under way when the program ends.
    static QThreadPool& queue = LastingQueue::make("quillmere.entries");
    return queue;
}

} // namespace

InstalledEntries::InstalledEntries(QStringList folders, QObject* parent) : QObject(parent), folders_(std::move(folders))
{
    const auto changedOnDisk = [this] { settling_ = Scheduler::shared().after(settle, [this] { read(); }); };
    connect(&watch_, &QFileSystemWatcher::directoryChanged, this, changedOnDisk);
    read();
}

InstalledEntries& InstalledEntries::shared()
{
    static auto* entries = new InstalledEntries(DesktopEntry::applicationFolders());
    return *entries;
}

InstalledEntries::Reading InstalledEntries::readFolders(const QStringList& folders)
{
    Reading reading;
    reading.entries = DesktopEntry::installed(folders);
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir()) {
            // A folder made later (the user's own, at a first install) shows in its parent.
            const QString parent = QFileInfo(folder).absolutePath();
            if (QFileInfo(parent).isDir())
                reading.watched << parent;
            continue;
        }
        reading.watched << folder;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            reading.watched << it.next();
    }
    reading.watched.removeDuplicates();
    return reading;
}

void InstalledEntries::read()
{
    if (std::exchange(reading_, true)) {
        again_ = true;
        return;
    }
    queue().start([folders = folders_, self = QPointer(this)] {
        const Reading reading = readFolders(folders);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, reading] {
            if (self)
                self->take(reading);
        }, Qt::QueuedConnection);
    });
}

void InstalledEntries::take(const Reading& reading)
{
    reading_ = false;
    const QStringList before = watch_.directories();
    QStringList gone;
    for (const QString& path : before)
        if (!reading.watched.contains(path))
            gone << path;
    QStringList added;
    for (const QString& path : reading.watched)
        if (!before.contains(path))
            added << path;
    if (!gone.isEmpty())
        watch_.removePaths(gone);
    if (!added.isEmpty())
        watch_.addPaths(added);
    list_ = reading.entries;
    ready_ = true;
    Q_EMIT changed();
    // A change seen while reading may have come after its folder was read.
    if (std::exchange(again_, false))
        read();
}
