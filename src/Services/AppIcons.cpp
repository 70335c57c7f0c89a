#include "Services/AppIcons.h"

#include "Platform/DesktopEntry.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

QHash<QString, QIcon>& memo()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

QIcon entryIcon(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    if (QFileInfo(icon).isAbsolute())
        return QFileInfo::exists(icon) ? QIcon(icon) : QIcon();
    return QIcon::fromTheme(icon);
}

} // namespace

namespace AppIcons {

bool validId(const QString& id)
{
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9._-]+\\z"));
    return allowed.match(id).hasMatch();
}

QIcon icon(const QString& id) { return icon(id, DesktopEntry::applicationFolders()); }

QIcon icon(const QString& id, const QStringList& folders)
{
    if (!validId(id))
        return {};
    const auto known = memo().constFind(id);
    if (known != memo().constEnd())
        return *known;
    const std::optional<DesktopEntry> entry = DesktopEntry::find(id, folders);
    if (!entry)
        return {};
    const QIcon found = entryIcon(entry->icon);
    memo().insert(id, found);
    return found;
}

}
