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
// A folder that does not exist yet is waited for through its parent.
class Downloads : public QObject {
    Q_OBJECT
public:
    static Downloads& shared();
    // `folder` is the folder watched; nullopt when the desktop names none.
    Downloads(std::optional<QString> folder, Activity& activity, QObject* parent = nullptr);
    ~Downloads() override;

    // Lower-case extensions of entries still being written; "tmp" entries are ignored.
    static const QSet<QString>& partial();

    // Does nothing when already watching, or when neither the folder nor its parent can be watched.
    void start();
    void stop();
    bool watching() const { return source_ != nullptr; }

private:
    void changed();
    void report();
    // Watches the folder, or its parent while there is no folder; false when that fails.
    bool watchFolder();
    // The download a browser finished by renaming its partial entry over the final one.
    void finishedOver(const QSet<QString>& gone, const QSet<QString>& now, const QSet<QString>& added);
    void announce(const QString& name);
    // The partial entry's name without its download extension; empty for other names.
    static QString stem(const QString& name);
    // Bytes of the entry `name` (a folder counts its direct files); -1 when there is none.
    qint64 size(const QString& name) const;
    QSet<QString> names() const;
    // Forgets downloads whose entry is gone; the poll ends with the last.
    void prune();

    std::optional<QString> folder_;
    Activity& activity_;
    std::unique_ptr<QFileSystemWatcher> source_;
    bool waiting_ = false;
    QSet<QString> known_;
    QSet<QString> going_;
    Scheduler::Handle poll_;
};
