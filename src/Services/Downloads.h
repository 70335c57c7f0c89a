#pragma once

#include "Platform/Scheduler.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class Activity;
class QFileSystemWatcher;

// Watches the download folder: entries with a download extension show a loading notice with
// their count and received size, polled every 0.6 s while any is going; a new finished file
// shows "Download finished". What is in the folder when watching starts never gives a notice.
class Downloads : public QObject {
    Q_OBJECT
public:
    static Downloads& shared();
    // `folder` is the folder watched; nullopt when the desktop names none.
    Downloads(std::optional<QString> folder, Activity& activity, QObject* parent = nullptr);
    ~Downloads() override;

    // Lower-case extensions of entries still being written; "tmp" entries are ignored.
    static const QSet<QString>& partial();

    // Does nothing when already watching, or when the folder cannot be watched.
    void start();
    void stop();
    bool watching() const { return source_ != nullptr; }

private:
    void changed();
    void report();
    // Bytes of the entry `name` (a folder counts its direct files); -1 when there is none.
    qint64 size(const QString& name) const;
    QSet<QString> names() const;
    // Forgets downloads whose entry is gone; the poll ends with the last.
    void prune();

    std::optional<QString> folder_;
    Activity& activity_;
    std::unique_ptr<QFileSystemWatcher> source_;
    QSet<QString> known_;
    QSet<QString> going_;
    Scheduler::Handle poll_;
};
