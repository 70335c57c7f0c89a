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
class FolderWatch;

// Watches the download folder: entries with a download extension show a loading notice with
// their count and received size, polled every 0.6 s while any is going; a new finished file
// shows "Download finished". A file written under its final name (wget, curl -o, a copy) is
// finished once its writer closes it, or once its size has not changed for `quietSeconds`; one
// renamed or moved in is finished as it comes. What is in the folder when watching starts never
// gives a notice. A folder that does not exist yet is waited for through its parent. Names are
// the bytes the system gives, so a name that is no UTF-8 is seen like any other; the folder is
// listed on a worker, one look at a time, and what was asked meanwhile is answered by the next
// look.
class Downloads : public QObject {
    Q_OBJECT
public:
    static Downloads& shared();
    // `folder` is the folder watched; nullopt when the desktop names none.
    Downloads(std::optional<QString> folder, Activity& activity, QObject* parent = nullptr);
    ~Downloads() override;

    // Lower-case extensions of entries still being written; "tmp" entries are ignored.
    static const QSet<QByteArray>& partial();
    // How long a new file its writer closed empty waits to be filled, or for the partial entry a
    // browser writes beside it, before it is let go unannounced; how long a file still open keeps
    // its size before it counts as finished all the same (a writer that keeps it open, a link);
    // and how often files being written are looked at.
    static constexpr double holdSeconds = 2.0;
    static constexpr double quietSeconds = 30.0;
    static constexpr double beat = 0.5;

    // Does nothing when already watching, or when neither the folder nor its parent can be
    // watched. Watching begins once the first look has taken what the folder holds.
    void start();
    void stop();
    bool watching() const { return source_ != nullptr && !baseline_; }

private:
    // Why a look is taken.
    enum Ask : unsigned { event = 1, baseline = 2, poll = 4, beating = 8 };
    // A new file being written, as the looks saw it.
    struct Writing {
        qint64 size = 0;
        // Beats since a look saw its size change, or its writer close it.
        int still = 0;
        // Its writer closed it, and it has not changed since.
        bool closed = false;
    };

    void changed();
    void ask(unsigned why);
    void takeLook();
    // Compares the folder with what it held at the last look, the `number`th taken, and reports
    // what came.
    void looked(const FolderLook& look, unsigned why, quint64 number);
    void report(const FolderLook& look);
    // Watches the folder, or its parent while there is no folder; false when that fails.
    bool watchFolder();
    // The download a browser finished by renaming its partial entry over the final one.
    void finishedOver(const FolderLook& look, const QSet<QByteArray>& gone, const QSet<QByteArray>& added);
    void follow(const QByteArray& name, const Writing& writing);
    // Marks a finished file, announced once the look has been gone through.
    void finish(const QByteArray& name);
    // Finishes the files whose writing is over; lets go of those gone, or left empty.
    void settle(const FolderLook& look, const QSet<QByteArray>& now, quint64 number);
    void announce(const FolderLook& look, const QByteArray& name);
    // The partial entry's name without its download extension; empty for other names.
    static QByteArray stem(const QByteArray& name);
    // Whether `now` holds a partial entry that will become `name`.
    static bool beingWritten(const QByteArray& name, const QSet<QByteArray>& now);
    // Forgets downloads whose entry is gone; the poll ends with the last.
    void prune(const FolderLook& look);

    std::optional<QString> folder_;
    Activity& activity_;
    std::unique_ptr<FolderWatch> source_;
    bool waiting_ = false;
    bool baseline_ = false;
    // The folder is there again: the next look finds what it holds.
    bool found_ = false;
    QSet<QByteArray> known_;
    QSet<QByteArray> going_;
    Scheduler::Handle poll_;
    QHash<QByteArray, Writing> writing_;
    Scheduler::Handle beat_;
    // Entries that came whole, by a move; and those their writer closed, each with the number of
    // looks taken before, which saw it still open.
    QSet<QByteArray> movedIn_;
    QHash<QByteArray, quint64> closed_;
    quint64 taken_ = 0;
    QList<QByteArray> finished_;
    // The reasons gathered for the next look, whether one is being taken, and the watch it
    // belongs to: a look from before a stop is dropped.
    unsigned asked_ = 0;
    bool looking_ = false;
    int watch_ = 0;
    QThreadPool worker_;
};
