/*
 * Turns inotify events for one folder into signals. `watch` opens a fresh descriptor and a
 * notifier that calls `takeReports` when events wait; this drains the descriptor, emits a signal
 * per named change and then a single `changed`. `stop` releases it all and raises `stops_`, by
 * which a running drain notices that its watch has ended.
 */
#include "Platform/FolderWatch.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {}

FolderWatch::~FolderWatch()
{
    stop();
}

void FolderWatch::stop()
{
    // It may be stopped from within its own report.
    if (notifier_) {
        // Disabled before the descriptor is closed, so the notifier never listens on a closed one,
        // and deleted later because its own signal may be running.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (notices_ >= 0)
        ::close(notices_);
    notices_ = watch_ = -1;
    folder_.clear();
    ++stops_;
}

bool FolderWatch::watch(const QString& folder)
{
    stop();
    notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notices_ < 0)
        return false;
    constexpr uint32_t reported = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF
        | IN_MOVE_SELF | IN_ONLYDIR;
    watch_ = inotify_add_watch(notices_, QFile::encodeName(folder).constData(), reported);
    if (watch_ < 0) {
        stop();
        return false;
    }
    folder_ = folder;
    notifier_ = new QSocketNotifier(notices_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::takeReports);
    return true;
}

void FolderWatch::takeReports()
{
    alignas(inotify_event) char buffer[16384];
    bool any = false;
    // A receiver may call `watch` during a signal, which leaves `notices_` valid but for another
    // folder. The changed count ends both loops, so old events are not matched against the new
    // watch.
    const quint64 watching = stops_;
    while (notices_ >= 0 && watching == stops_) {
        const ssize_t got = ::read(notices_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got && watching == stops_;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: a 16-byte header with a `len` of 16 puts the next one 32
            // bytes on.
            at += ssize_t(sizeof(inotify_event) + event->len);
            any = true;
            // The folder itself is gone from its place: nothing more comes from this watch.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                stop();
                break;
            }
            // A lost-events notice carries no name and no matching watch, so it leads only to
            // `changed`.
            if (event->wd != watch_ || event->len == 0)
                continue;
            const QByteArray name(event->name);
            if (event->mask & IN_CREATE)
                Q_EMIT came(name, true);
            if (event->mask & IN_MOVED_TO)
                Q_EMIT came(name, false);
            if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                Q_EMIT went(name);
            if (event->mask & IN_CLOSE_WRITE)
                Q_EMIT written(name);
        }
    }
    if (any)
        Q_EMIT changed();
}
