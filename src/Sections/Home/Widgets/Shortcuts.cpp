/*
 * Turns stored file paths into what a shortcut tile needs, a name, an icon and a way to start it,
 * and lets the user add more through one shared chooser. Icons and launching go by the id that
 * entryId() derives from the path, so a file outside the application folders still gets a name but
 * has the generic icon and does not start.
 */
#include "Sections/Home/Widgets/Shortcuts.h"

#include "Model/Config.h"
#include "Platform/DesktopEntry.h"
#include "Platform/InstalledEntries.h"
#include "Platform/Workspace.h"
#include "Sections/Home/Widgets/AppChooser.h"
#include "Services/AppIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

std::optional<DesktopEntry> entryAt(const QString& path)
{
    const auto id = Shortcuts::entryId(path, DesktopEntry::applicationFolders());
    return DesktopEntry::readFile(id.value_or(QFileInfo(path).completeBaseName()), path);
}

} // namespace

namespace Shortcuts {

void choose()
{
    // The chooser deletes itself on closing, which clears this pointer, so the next call builds a
    // new one from the entries known by then.
    static QPointer<AppChooser> shown;
    InstalledEntries& entries = InstalledEntries::shared();
    if (!shown && !entries.ready()) {
        // The folders are read on a worker: the chooser opens once they are.
        QObject::connect(&entries, &InstalledEntries::changed, &entries, choose, Qt::SingleShotConnection);
        return;
    }
    if (!shown) {
        shown = new AppChooser(entries.list());
        shown->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(shown, &AppChooser::chosen, [](const QStringList& paths) {
            Config& config = Config::shared();
            config.setShortcuts(merged(config.shortcuts(), paths));
        });
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

QStringList merged(const QStringList& list, const QStringList& chosen)
{
    QStringList out = list;
    for (const QString& path : chosen)
        if (!out.contains(path))
            out << path;
    // A list of a, b, c, d with b, e, f chosen gives a, b, c, d, e: f finds no room.
    return out.mid(0, most);
}

std::optional<QString> entryId(const QString& path, const QStringList& folders)
{
    if (!path.endsWith(QLatin1String(".desktop")))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    for (const QString& folder : folders) {
        // The closing slash keeps a folder /apps from claiming /apps2/x.desktop.
        const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
        if (!clean.startsWith(base))
            continue;
        // Under /apps, the path /apps/kde/x.desktop gives kde-x.desktop, then kde-x once the eight
        // characters of the suffix are cut.
        QString id = clean.mid(base.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
        id.chop(8);
        if (DesktopEntry::validId(id))
            return id;
    }
    return std::nullopt;
}

QString name(const QString& path)
{
    if (const auto entry = entryAt(path); entry && !entry->name.isEmpty())
        return entry->name;
    QString file = QFileInfo(path).fileName();
    if (file.endsWith(QLatin1String(".desktop")))
        file.chop(8);
    return file;
}

QIcon icon(const QString& path)
{
    QIcon found;
    if (QFileInfo::exists(path))
        if (const auto id = entryId(path, DesktopEntry::applicationFolders()))
            found = AppIcons::icon(*id);
    return found.isNull() ? QIcon::fromTheme(QStringLiteral("application-x-executable")) : found;
}

void open(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    if (const auto id = entryId(path, DesktopEntry::applicationFolders()))
        Workspace::shared().open(*id);
}

}
