#pragma once

#include "Model/FileKind.h"
#include "Platform/Scheduler.h"
#include "Services/Converter.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ToolWatch;

// The tray's file list: references to files where they lie, in the order they came, one entry per
// path, kept in memory for the life of the process. It also runs the one conversion at a time the
// whole program allows, and publishes which one runs.
class Shelf : public QObject {
    Q_OBJECT
public:
    // One conversion offer: its tile label (also the value of `running` while it runs), its
    // symbol, whether it makes the file smaller, and the work itself.
    struct Format {
        QString id;
        QString symbol;
        bool shrinks = false;
        std::function<Converted(const QUrl&)> work;
    };

    static Shelf& shared();
    explicit Shelf(QObject* parent = nullptr);
    ~Shelf() override;

    // Each made by `unique` as it joined: absolute, clean, free of links and held once.
    const QList<QUrl>& items() const { return items_; }
    const std::optional<QString>& running() const { return running_; }

    // Appends the files whose path is not held yet, inside the pop curve; nothing new, no change.
    void add(const QList<QUrl>& files);
    // `add` for a drop, whose thousands of paths take long to resolve: they are resolved off the
    // main thread and join the tray after what was taken before; what `clear` empties before
    // they arrive never joins, and a URL that names no file here never does.
    void take(const QList<QUrl>& files);
    // Drops every entry equal to `file`; the file on disk is untouched.
    void remove(const QUrl& file);
    void clear();

    // Runs `format` on `file` off the main thread. Ignored (and `done` never called) while another
    // conversion runs. When it ends, `running` is none first, then a new file joins the tray, then
    // `done` gets the new file or none. A conversion whose tools show no progress for
    // `stallSeconds` is ended and fails.
    void convert(const QUrl& file, const Format& format, std::function<void(std::optional<QUrl>)> done);
    // Ends a running conversion's tools and waits for it (at quit).
    void stop();
    // Removes, off the main thread and in turn with the conversions, the scratch folders of
    // conversions that an earlier run left when it ended without cleaning up (a crash).
    void removeLeftovers();

    static constexpr double stallSeconds = 60;

    // The URLs that name an entry on disk, in order: a dragged list may name a file that is gone,
    // or hold what is no file URL at all, which is nothing to hold.
    static QList<QUrl> present(const QList<QUrl>& urls);
    // File paths made absolute, clean and free of links; the first of each path kept, in order.
    static QList<QUrl> unique(const QList<QUrl>& urls);
    // The size of a regular file; 0 for a folder, a missing file or anything unreadable.
    static qint64 bytes(const QUrl& file);
    // A folder is none whatever its name.
    static FileKind kind(const QUrl& file);
    // The conversions offered for `file`, in display order, in the current language.
    static QList<Format> formats(const QUrl& file);

    // True while a file is dragged out of one of the program's own views; the island refuses drops
    // meanwhile and its controller clears it.
    static inline bool draggingOut = false;

Q_SIGNALS:
    void changed();

private:
    // Appends `files` (made by `unique`, `paths` their encoded paths) that are not held yet.
    void addResolved(const QList<QUrl>& files, const QStringList& paths);
    void finished(const Converted& result, const std::function<void(std::optional<QUrl>)>& done);
    void watch();

    QList<QUrl> items_;
    // The encoded paths of `items_`, for telling what is held without walking them all.
    QSet<QString> held_;
    // Counts the times the tray was emptied, so that a drop resolved meanwhile is let go.
    quint64 clears_ = 0;
    std::optional<QString> running_;
    std::shared_ptr<ToolWatch> watch_;
    Scheduler::Handle watchdog_;
    quint64 seenProgress_ = 0;
    QDateTime lastProgress_;
    QThreadPool pool_;
};
