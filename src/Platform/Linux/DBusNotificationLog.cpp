#include "Platform/Linux/DBusNotificationLog.h"

#include "Platform/DataFolder.h"
#include "Platform/SessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString notifications = QStringLiteral("org.freedesktop.Notifications");
// How long the intake thread waits for the bus to make its connection a monitor.
constexpr int monitorPatienceMs = 5000;

// Sees the monitored messages. Answering true means "handled", so the monitoring connection
// never sends a reply of its own (the bus would drop a monitor that does).
class NotifyWatcher final : public QDBusVirtualObject {
public:
    using Found = std::function<void(const NotificationDatabase::Notification&)>;
    explicit NotifyWatcher(Found found) : found_(std::move(found)) {}

    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        const QVariantList args = message.arguments();
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != notifications
            || message.member() != QLatin1String("Notify") || message.signature() != QLatin1String("susssasa{sv}i"))
            return true;
        const QVariantMap hints = qdbus_cast<QVariantMap>(args.at(6).value<QDBusArgument>());
        found_({DBusNotificationLog::appOf(args.at(0).toString(), hints), args.at(3).toString(), args.at(4).toString()});
        return true;
    }

private:
    Found found_;
};

} // namespace

DBusNotificationLog::DBusNotificationLog(QString path, QObject* parent) : NotificationLog(parent), path_(std::move(path))
{
    intake_.setObjectName("quillmere.notifications");
    queue_.setMaxThreadCount(1);
    queue_.setObjectName("quillmere.notifications.write");
    connect(&watch_, &QFileSystemWatcher::fileChanged, this, &DBusNotificationLog::fileChanged);
    connect(&watch_, &QFileSystemWatcher::directoryChanged, this, &DBusNotificationLog::fileChanged);
}

DBusNotificationLog::~DBusNotificationLog()
{
    intake_.quit();
    intake_.wait();
    // The intake thread has ended: its connection is ended from here.
    if (recording()) {
        QDBusConnection(connectionName_).unregisterObject("/", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    watcher_.reset();
    queue_.waitForDone();
}

QString DBusNotificationLog::standardPath()
{
    return DataFolder::path() + "/notifications.db";
}

QString DBusNotificationLog::appOf(const QString& appName, const QVariantMap& hints)
{
    if (hints.value("x-kde-appname").toString() == QLatin1String("kdeconnect")) {
        const QString event = hints.value("x-kde-eventId").toString();
        if (event == QLatin1String("smsReceived"))
            return QStringLiteral("org.kde.kdeconnect.sms");
        if (event == QLatin1String("callReceived") || event == QLatin1String("missedCall")
            || event == QLatin1String("ringing"))
            return QStringLiteral("org.kde.kdeconnect.telephony");
    }
    const QVariant entry = hints.value("desktop-entry");
    if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty())
        return entry.toString();
    return appName;
}

// The bus connection is made, made a monitor and ended on the intake thread, in that order: a
// bus that is slow to answer (or stopped) never holds up the main thread.
void DBusNotificationLog::setRecording(bool on)
{
    if (on == recording())
        return;
    if (!on) {
        QDBusVirtualObject* watcher = watcher_.release();
        QMetaObject::invokeMethod(watcher, [watcher, name = connectionName_] {
            QDBusConnection(name).unregisterObject("/", QDBusConnection::UnregisterTree);
            QDBusConnection::disconnectFromBus(name);
            // After any message already handed to it.
            watcher->deleteLater();
        });
        connectionName_.clear();
        const QStringList watched = watch_.files() + watch_.directories();
        if (!watched.isEmpty())
            watch_.removePaths(watched);
        return;
    }
    static int serial = 0;
    connectionName_ = QStringLiteral("quillmere-notifications-%1").arg(++serial);
    watcher_ = std::make_unique<NotifyWatcher>([this](const NotificationDatabase::Notification& notification) {
        take(notification);
    });
    intake_.start();
    watcher_->moveToThread(&intake_);
    // Joined once the session bus answers: Qt makes one connection at a time, and one waiting on
    // a silent bus would hold every other asker, the main thread among them.
    SessionBus::whenAnswering(this, [this, watcher = watcher_.get(), name = connectionName_] {
        if (name == connectionName_)
            QMetaObject::invokeMethod(watcher, [this, watcher, name] { join(name, watcher); });
    });
}

void DBusNotificationLog::join(const QString& name, QDBusVirtualObject* watcher)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    auto become = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
    become << QStringList{"type='method_call',interface='org.freedesktop.Notifications',member='Notify'"} << 0u;
    if (!bus.isConnected() || !bus.registerVirtualObject("/", watcher, QDBusConnection::SubPath)
        || bus.call(become, QDBus::Block, monitorPatienceMs).type() != QDBusMessage::ReplyMessage) {
        bus.unregisterObject("/", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(name);
        QMetaObject::invokeMethod(this, [this, name] { refused(name); }, Qt::QueuedConnection);
        return;
    }
    // An empty database from the start gives the reader its baseline before the first
    // notification, so that one is shown too.
    queue_.start([this] {
        if (!NotificationDatabase::create(path_))
            return;
        {
            const QMutexLocker locker(&stampLock_);
            ownStamp_ = stampOf(path_);
        }
        QMetaObject::invokeMethod(this, &DBusNotificationLog::wrote, Qt::QueuedConnection);
    });
}

void DBusNotificationLog::refused(const QString& name)
{
    if (name != connectionName_)
        return;
    connectionName_.clear();
    watcher_.release()->deleteLater();
}

DBusNotificationLog::Stamp DBusNotificationLog::stampOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

void DBusNotificationLog::wrote()
{
    if (recording())
        watchFile();
    Q_EMIT changed();
}

void DBusNotificationLog::watchFile()
{
    // The folder tells of a file that was removed and made again, which the file's own watch,
    // ended with the old file, does not.
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watch_.directories().contains(folder))
        watch_.addPath(folder);
    if (!watch_.files().contains(path_) && QFileInfo::exists(path_))
        watch_.addPath(path_);
}

void DBusNotificationLog::fileChanged()
{
    Stamp own;
    {
        const QMutexLocker locker(&stampLock_);
        own = ownStamp_;
    }
    if (stampOf(path_) != own)
        Q_EMIT changed();
    if (recording())
        watchFile();
}

void DBusNotificationLog::waitForWrites() { queue_.waitForDone(); }

void DBusNotificationLog::take(const NotificationDatabase::Notification& notification)
{
    // Cut at once: what waits stays small however much a program sends.
    const NotificationDatabase::Notification stored = NotificationDatabase::stored(notification);
    const QMutexLocker locker(&waitingLock_);
    waiting_.append(stored);
    if (waiting_.size() > NotificationDatabase::keep)
        waiting_.removeFirst();
    if (!writeQueued_) {
        writeQueued_ = true;
        queue_.start([this] { writeWaiting(); });
    }
}

void DBusNotificationLog::writeWaiting()
{
    QList<NotificationDatabase::Notification> batch;
    {
        const QMutexLocker locker(&waitingLock_);
        batch.swap(waiting_);
        writeQueued_ = false;
    }
    if (!NotificationDatabase::append(path_, batch))
        return;
    {
        const QMutexLocker locker(&stampLock_);
        ownStamp_ = stampOf(path_);
    }
    QMetaObject::invokeMethod(this, [this, count = int(batch.size())] {
        Q_EMIT recorded(count);
        wrote();
    }, Qt::QueuedConnection);
}

NotificationLog& NotificationLog::system()
{
    static auto* system = new DBusNotificationLog(DBusNotificationLog::standardPath());
    return *system;
}
