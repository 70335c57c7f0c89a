#include "Platform/MimeDefaults.h"

#include "Platform/DesktopEntry.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// Configuration files are small; a larger one is not read.
constexpr qint64 fileCap = 1024 * 1024;

QString readSmall(const QString& path)
{
    QFile file(path);
    if (file.size() > fileCap || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(fileCap));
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

QString MimeDefaults::handler(const QString& type)
{
    return handler(type, listFiles(), DesktopEntry::applicationFolders());
}
