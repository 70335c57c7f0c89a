#include "Platform/NotificationDatabase.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"
#include "Platform/NoticeText.h"

// The database itself is read and written by the module quillmere-notifications, which links
// SQLite: only the notification reader and recorder need it, on their workers, never the first
// island. Without the module nothing is read and nothing is written.

namespace {

// Desktop-file ids are file names: a longer identifier is no application's, and kept whole it
// would make the kept records unbounded in size.
QString appIdentifier(const QString& app)
{
    qsizetype length = std::min(app.size(), qsizetype(NotificationDatabase::maxAppLength));
    if (length < app.size() && app.at(length - 1).isHighSurrogate())
        --length;
    return app.left(length);
}

// The texts cut to what can be shown: cutting again changes nothing, while decoding the body
// again would take an address written as "&lt;ann@example.com&gt;" for a tag.
NotificationDatabase::Notification bounded(const NotificationDatabase::Notification& notification)
{
    return {appIdentifier(notification.app), NoticeText::cut(notification.title), NoticeText::cut(notification.body)};
}

} // namespace

NotificationDatabase::Read NotificationDatabase::read(const QStringList& paths, qint64 after)
{
    const auto read = Module::find<ModuleEntry::ReadNotifications>("notifications", "quillmereReadNotifications");
    return read ? read(paths, after) : Read{};
}

bool NotificationDatabase::create(const QString& path)
{
    const auto create = Module::find<ModuleEntry::CreateNotifications>("notifications", "quillmereCreateNotifications");
    return create && create(path);
}

NotificationDatabase::Notification NotificationDatabase::stored(const Notification& notification)
{
    return bounded({notification.app, notification.title, NoticeText::plain(notification.body)});
}

bool NotificationDatabase::append(const QString& path, const QList<Notification>& notifications)
{
    const auto append = Module::find<ModuleEntry::AppendNotifications>("notifications", "quillmereAppendNotifications");
    if (!append)
        return false;
    QList<Notification> kept;
    kept.reserve(notifications.size());
    for (const Notification& notification : notifications)
        kept.append(bounded(notification));
    return append(path, kept);
}
