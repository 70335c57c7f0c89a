#pragma once

#include "Platform/Scheduler.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

class Activity;
class FolderLook;
class QFileSystemWatcher;

// Watches the download folder: entries with a download extension show a loading notice with
// their count and received size, polled every 0.6 s while any is going; a new finished file
// shows "Download finished". What is in the folder when watching starts never gives a notice.
// A folder that does not exist yet is waited for through its parent. Names are the bytes the
// system gives, so a name that is no UTF-8 is seen like any other; the folder is listed on a
// worker, one look at a time, and what was asked meanwhile is answered by the next look.
class Downloads : public QObject {
    Q_OBJECT
public:
    static Downloads& shared();
    // `folder` is the folder watched; nullopt when the desktop names none.
    Downloads(std::optional<QString> folder, Activity& activity, QObject* parent = nullptr);
    ~Downloads() override;

    // Lower-case extensions of entries still being written; "tmp" entries are ignored.
    static const QSet<QByteArray>& partial();
    // How long a new empty file waits to be filled, or for the partial entry a browser writes
    // beside it, before it is let go unannounced; and how often it is looked at meanwhile.
    static constexpr double holdSeconds = 2.0;
    static constexpr double holdBeat = 0.25;

    // Does nothing when already watching, or when neither the folder nor its parent can be
    // watched. Watching begins once the first look has taken what the folder holds.
    void start();
    void stop();
    bool watching() const { return source_ != nullptr && !baseline_; }

private:
    // Why a look is taken.
    enum Ask : unsigned { event = 1, baseline = 2, poll = 4, beat = 8 };

    void changed();
    void ask(unsigned why);
    void takeLook();
    // Compares the folder with what it held at the last look and reports what came.
    void looked(const FolderLook& look, unsigned why);
    void report(const FolderLook& look);
    // Watches the folder, or its parent while there is no folder; false when that fails.
    bool watchFolder();
    // The download a browser finished by renaming its partial entry over the final one.
    void finishedOver(const FolderLook& look, const QSet<QByteArray>& gone, const QSet<QByteArray>& added);
    void hold(const QByteArray& name);
    // Marks a finished file, announced once the look has been gone through.
    void finish(const QByteArray& name);
    // Announces held files that have filled; lets go of those gone, or held the whole while.
    void settle(const FolderLook& look, const QSet<QByteArray>& now);
    void announce(const FolderLook& look, const QByteArray& name);
    // The partial entry's name without its download extension; empty for other names.
    static QByteArray stem(const QByteArray& name);
    // Whether `now` holds a partial entry that will become `name`.
    static bool beingWritten(const QByteArray& name, const QSet<QByteArray>& now);
    // Forgets downloads whose entry is gone; the poll ends with the last.
    void prune(const FolderLook& look);

    std::optional<QString> folder_;
    Activity& activity_;
    std::unique_ptr<QFileSystemWatcher> source_;
    bool waiting_ = false;
    bool baseline_ = false;
    QSet<QByteArray> known_;
    QSet<QByteArray> going_;
    Scheduler::Handle poll_;
    // New empty files, each with the beats it still waits.
    QHash<QByteArray, int> held_;
    Scheduler::Handle holdBeat_;
    QList<QByteArray> finished_;
    // The reasons gathered for the next look, whether one is being taken, and the watch it
    // belongs to: a look from before a stop is dropped.
    unsigned asked_ = 0;
    bool looking_ = false;
    int watch_ = 0;
    QThreadPool worker_;
};
