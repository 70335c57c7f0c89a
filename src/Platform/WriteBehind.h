#pragma once

#include "Platform/Scheduler.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>

// Writes a file saved on every change on a worker of its own, as a busy disk can take a large
// part of a second to sync it: only the newest write waiting runs, once the one before is done,
// since an older content no longer matters. A write that fails (a full disk) stays pending and is
// tried again after a pause that doubles with each failure, until it succeeds or a newer write
// takes its place.
class WriteBehind {
public:
    static constexpr double firstRetry = 2;
    static constexpr double longestRetry = 300;

    // The worker's name, as "quillmere.defaults". Retries are timed on the creating thread.
    explicit WriteBehind(const QString& name);
    // Waits for the writes under way.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Replaces the write waiting, if any, with `write`, which says whether it succeeded.
    void write(std::function<bool()> write);
    // Waits until every write asked for so far is done.
    void wait();
    // Waits, then tries a write still pending after a failure once more at once: for the end.
    void finish();
    // Whether the last write done succeeded (true before any).
    bool lastSucceeded() const { return failures_ == 0; }

private:
    void writeWaiting();
    void retryLater();

    QMutex lock_;
    std::function<bool()> waiting_;
    // The newest write, after it failed and while no newer one was asked for.
    std::function<bool()> failed_;
    quint64 asked_ = 0;
    std::atomic<int> failures_ = 0;
    Scheduler::Handle retry_;
    // Receives the failures from the worker on the creating thread.
    QObject home_;
    // Last, so that it is ended, and its writes done, first.
    QThreadPool worker_;
};
