#include "Platform/Linux/DBusNotificationLog.h"

#include "Platform/NotificationDatabase.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStandardPaths>

namespace {

const QString notifications = QStringLiteral("org.freedesktop.Notifications");

// Sees the monitored messages. Answering true means "handled", so the monitoring connection
// never sends a reply of its own (the bus would drop a monitor that does).
class NotifyWatcher final : public QDBusVirtualObject {
public:
    using Found = std::function<void(const QString& app, const QString& title, const QString& body)>;
    explicit NotifyWatcher(Found found) : found_(std::move(found)) {}

    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        const QVariantList args = message.arguments();
        if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != notifications
            || message.member() != QLatin1String("Notify") || message.signature() != QLatin1String("susssasa{sv}i"))
            return true;
        const QVariantMap hints = qdbus_cast<QVariantMap>(args.at(6).value<QDBusArgument>());
        found_(DBusNotificationLog::appOf(args.at(0).toString(), hints), args.at(3).toString(), args.at(4).toString());
        return true;
    }

private:
    Found found_;
};

} // namespace

DBusNotificationLog::DBusNotificationLog(QString path, QObject* parent) : NotificationLog(parent), path_(std::move(path)) {}

DBusNotificationLog::~DBusNotificationLog() { setRecording(false); }

QString DBusNotificationLog::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillmere/notifications.db";
}

QString DBusNotificationLog::appOf(const QString& appName, const QVariantMap& hints)
{
    const QVariant entry = hints.value("desktop-entry");
    if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty())
        return entry.toString();
    return appName;
}

void DBusNotificationLog::setRecording(bool on)
{
    if (on == recording())
        return;
    if (!on) {
        QDBusConnection(connectionName_).unregisterObject("/", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(connectionName_);
        connectionName_.clear();
        watcher_.reset();
        return;
    }
    // An empty database from the start gives the reader its baseline before the first
    // notification, so that one is shown too.
    if (!NotificationDatabase::create(path_))
        return;
    static int serial = 0;
    const QString name = QStringLiteral("quillmere-notifications-%1").arg(++serial);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    // The watcher hands each find to the main thread, where the database is written.
    auto watcher = std::make_unique<NotifyWatcher>([this](const QString& app, const QString& title, const QString& body) {
        QMetaObject::invokeMethod(this, [this, app, title, body] { record(app, title, body); }, Qt::QueuedConnection);
    });
    auto become = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
    become << QStringList{"type='method_call',interface='org.freedesktop.Notifications',member='Notify'"} << 0u;
    if (!bus.isConnected() || !bus.registerVirtualObject("/", watcher.get(), QDBusConnection::SubPath)
        || bus.call(become).type() != QDBusMessage::ReplyMessage) {
        QDBusConnection::disconnectFromBus(name);
        return;
    }
    connectionName_ = name;
    watcher_ = std::move(watcher);
}

void DBusNotificationLog::record(const QString& app, const QString& title, const QString& body)
{
    if (recording() && NotificationDatabase::append(path_, app, title, body))
        Q_EMIT recorded();
}

NotificationLog& NotificationLog::system()
{
    static auto* system = new DBusNotificationLog(DBusNotificationLog::standardPath());
    return *system;
}
