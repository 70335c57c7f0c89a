#pragma once

#include "Platform/NotificationDatabase.h"
#include "Platform/NotificationLog.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QVariantMap>

#include <memory>

class QDBusVirtualObject;

// Records every notification that a program sends on the session bus (the Notify calls to
// org.freedesktop.Notifications, watched from a monitoring connection of its own, so no
// notification server is disturbed) into the database at `path`. Neither watching nor writing
// happens on the main thread: notifications are taken in on a thread of their own, and what came
// while the database was being written goes in together, in one transaction, on another. Each
// write is announced as a change, and so is a change another program makes to the file while
// the recording runs.
class DBusNotificationLog final : public NotificationLog {
    Q_OBJECT
public:
    explicit DBusNotificationLog(QString path, QObject* parent = nullptr);
    // Waits for the write under way.
    ~DBusNotificationLog() override;

    // ~/.local/share/Quillmere/notifications.db
    static QString standardPath();
    // The application a notification comes from: the sender's "desktop-entry" hint, else the
    // application name it gives. KDE Connect sends a phone's text messages and calls as events of
    // its daemon among its other notices: those count as its SMS application's and as its
    // telephony's (org.kde.kdeconnect.sms, org.kde.kdeconnect.telephony).
    static QString appOf(const QString& appName, const QVariantMap& hints);

    QStringList paths() const override { return {path_}; }
    // Turning it on returns at once; it can fail (no session bus, or the bus refuses monitoring or
    // does not answer in time), and then turns itself off. The database is made, or tidied, once
    // the bus has made the connection a monitor.
    void setRecording(bool on) override;
    bool recording() const { return !connectionName_.isEmpty(); }
    // Waits until what was taken in so far is written; `recorded` follows on the next turn of the
    // event loop.
    void waitForWrites();

Q_SIGNALS:
    // `count` notifications were written to the database, in one go.
    void recorded(int count);

private:
    // A file's identity, size and time of change; all zero when there is no file.
    struct Stamp {
        qint64 device = 0, inode = 0, size = 0, changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);

    // On the intake thread: connects to the bus as `name` and makes the connection a monitor
    // whose messages go to `watcher`.
    void join(const QString& name, QDBusVirtualObject* watcher);
    // On the main thread: the bus refused the connection `name`.
    void refused(const QString& name);
    // On the intake thread, for each notification seen.
    void take(const NotificationDatabase::Notification& notification);
    // On the writing thread.
    void writeWaiting();
    // On the main thread, once the database was made or written.
    void wrote();
    // Watches the file and its folder for changes another program makes.
    void watchFile();
    // The file or its folder changed: announced unless the file is as this recording last left it.
    void fileChanged();

    const QString path_;
    QString connectionName_;
    std::unique_ptr<QDBusVirtualObject> watcher_;
    QThread intake_;
    // One thread: writes run one at a time, in order.
    QThreadPool queue_;
    QMutex waitingLock_;
    // Taken in and not yet written: only the newest `keep` would be kept, so no more wait.
    QList<NotificationDatabase::Notification> waiting_;
    bool writeQueued_ = false;
    QFileSystemWatcher watch_;
    QMutex stampLock_;
    // The file as this recording last left it.
    Stamp ownStamp_;
};
