#pragma once

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <optional>

class Activity;
class Config;
class FrontApp;
class NotificationLog;

// Shows notifications of chosen applications as notices: while the messages setting is on it
// reads the notification database off the main thread each time the notification log says it
// changed (Linux keeps the record itself, so a timed poll would only find what the log already
// announced), and hands the newest new notification whose application is wanted to the
// activity hub.
class Inbox : public QObject {
    Q_OBJECT
public:
    struct Source {
        QString id;
        QString name;
        QStringList bundles;
    };
    struct Entry {
        QString app;
        QString title;
        QString body;
        bool operator==(const Entry&) const = default;
    };
    // One read of the database: its highest record id (0 when it gives none) and the wanted
    // records after the given id, oldest first; no entries when the database cannot be read.
    struct Read {
        qint64 top = 0;
        std::optional<QList<Entry>> entries;
    };

    static Inbox& shared();
    Inbox(Config& config, Activity& activity, NotificationLog& log, FrontApp& front, QObject* parent = nullptr);
    // Waits for a database read that is under way.
    ~Inbox() override;
    // Waits for the database reads under way; their results arrive on the next turn of the
    // event loop.
    void waitForReads() { queue_.waitForDone(); }

    // The sources with a switch of their own, in settings order, named in the language of the
    // moment; every other application is the source "others".
    static QList<Source> sources();
    // This program's own application id.
    static QString ownId() { return QStringLiteral("quillmere"); }

    // Opens the first of `paths` that opens read-only and reads the records after `after`.
    static Read read(const QStringList& paths, qint64 after);
    // One record's notice; nullopt when its data is no property list with a "req" dictionary.
    static std::optional<Entry> entryOf(const QString& app, QByteArrayView data);
    // Whether a notification from `app` is shown while `front` is the active application.
    static bool wanted(const QString& app, const QString& front, const QSet<QString>& muted);
    // The id seen last after a read from `after` found `top`: it never goes down, except that a
    // database whose newest record lies below it (recreated, or pruned) becomes the new baseline.
    static qint64 nextLast(qint64 after, qint64 top);

    bool allowed() const { return allowed_; }
    qint64 last() const { return last_; }

    // Starts or stops the reading (and the recording of notifications) by the messages setting.
    void apply();
    // Tests in the background whether the database can be read, and publishes `allowed`.
    void probe();
    void showExample();

Q_SIGNALS:
    void allowedChanged(bool allowed);

private:
    // Reads what is new; a change announced while a read is under way is read right after it.
    void check();
    void finished(const Read& result, qint64 after, int generation);
    void take(const Read& result, qint64 after);
    void setAllowed(bool allowed);

    Config& config_;
    Activity& activity_;
    NotificationLog& log_;
    FrontApp& front_;
    bool allowed_ = false;
    qint64 last_ = -1;
    // Each start of the reading; a read begun before it is stale.
    int generation_ = 0;
    bool reading_ = false;
    bool again_ = false;
    // One thread: database reads run one at a time, in order.
    QThreadPool queue_;
};
