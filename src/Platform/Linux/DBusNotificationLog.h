#pragma once

#include "Platform/NotificationLog.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class QDBusVirtualObject;

// Records every notification that a program sends on the session bus (the Notify calls to
// org.freedesktop.Notifications, watched from a monitoring connection of its own, so no
// notification server is disturbed) into the database at `path`.
class DBusNotificationLog final : public NotificationLog {
    Q_OBJECT
public:
    explicit DBusNotificationLog(QString path, QObject* parent = nullptr);
    ~DBusNotificationLog() override;

    // ~/.local/share/Quillmere/notifications.db
    static QString standardPath();
    // The application a notification comes from: the sender's "desktop-entry" hint, else the
    // application name it gives.
    static QString appOf(const QString& appName, const QVariantMap& hints);

    QStringList paths() const override { return {path_}; }
    // Turning it on can fail (no session bus, or the bus refuses monitoring): it then stays off.
    void setRecording(bool on) override;
    bool recording() const { return !connectionName_.isEmpty(); }

Q_SIGNALS:
    // A notification was written to the database.
    void recorded();

private:
    void record(const QString& app, const QString& title, const QString& body);

    QString path_;
    QString connectionName_;
    std::unique_ptr<QDBusVirtualObject> watcher_;
};
