#include "Platform/MimeDefaults.h"

#include "Platform/DesktopEntry.h"
#include "Platform/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// Configuration files are small; a larger one is not read.
constexpr qint64 fileCap = 1024 * 1024;

// Any program can put a pipe or a device where a list is looked for: only a regular file is read.
QString readSmall(const QString& path)
{
    const RegularFile::Contents file = RegularFile::read(path, fileCap);
    return file.outcome == RegularFile::Outcome::read ? QString::fromUtf8(file.bytes) : QString();
}

// What a file or folder is now: where it is, whether it is there, its size and when it last
// changed (nanoseconds: two writes in one second differ).
struct FileStamp {
    QString path;
    bool exists = false;
    qint64 size = 0;
    qint64 changed = 0;
    bool operator==(const FileStamp&) const = default;
};

QList<FileStamp> stampsOf(const QStringList& paths)
{
    QList<FileStamp> stamps;
    stamps.reserve(paths.size());
    for (const QString& path : paths) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            stamps.append({path});
        else
            stamps.append({path, true, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    return stamps;
}

QString installed(const QStringList& ids, const QStringList& folders)
{
    for (const QString& id : ids)
        if (DesktopEntry::find(id, folders))
            return id;
    return {};
}

} // namespace

QStringList MimeDefaults::listed(const QString& text, const QString& group, const QString& type)
{
    QStringList ids;
    bool inside = false;
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[')) {
            inside = line == '[' + group + ']';
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inside || equals < 0 || line.left(equals).trimmed() != type)
            continue;
        for (QString id : line.mid(equals + 1).split(';', Qt::SkipEmptyParts)) {
            id = id.trimmed();
            if (id.endsWith(QStringLiteral(".desktop")))
                id.chop(8);
            if (DesktopEntry::validId(id) && !ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

QStringList MimeDefaults::listFiles()
{
    QStringList files;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + QStringLiteral("/mimeapps.list");
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        files << folder + QStringLiteral("/mimeapps.list");
    return files;
}

QString MimeDefaults::handler(const QString& type, const QStringList& listFiles, const QStringList& applicationFolders)
{
    for (const QString& path : listFiles) {
        const QString id = installed(listed(readSmall(path), QStringLiteral("Default Applications"), type),
            applicationFolders);
        if (!id.isEmpty())
            return id;
    }
    for (const QString& folder : applicationFolders) {
        const QString id = installed(listed(readSmall(folder + QStringLiteral("/mimeinfo.cache")),
            QStringLiteral("MIME Cache"), type), applicationFolders);
        if (!id.isEmpty())
            return id;
    }
    return {};
}

std::optional<DesktopEntry> MimeDefaults::application(const QString& type)
{
    // Asked each time a Music pill is made: the files are read again only once one of them, an
    // applications folder (an entry put in or taken out) or the entry itself has changed since
    // the last answer.
    struct Answer {
        QList<FileStamp> stamps;
        std::optional<DesktopEntry> entry;
    };
    static QHash<QString, Answer> answers;
    const QStringList lists = listFiles();
    const QStringList folders = DesktopEntry::applicationFolders();
    QStringList sources = lists + folders;
    for (const QString& folder : folders)
        sources << folder + QStringLiteral("/mimeinfo.cache");
    const auto entryFile = [](const std::optional<DesktopEntry>& entry) {
        return entry ? QStringList{entry->path} : QStringList{};
    };
    const auto found = answers.constFind(type);
    if (found != answers.constEnd() && found->stamps == stampsOf(sources + entryFile(found->entry)))
        return found->entry;
    // Stamped before reading, so that a change made while reading is read next time.
    const QList<FileStamp> stamps = stampsOf(sources);
    const QString id = handler(type, lists, folders);
    std::optional<DesktopEntry> entry = id.isEmpty() ? std::nullopt : DesktopEntry::find(id, folders);
    answers.insert(type, {stamps + stampsOf(entryFile(entry)), entry});
    return entry;
}
