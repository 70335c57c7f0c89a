#pragma once

#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <optional>

// Writes a file saved on every change on a worker of its own, as a busy disk can take a large
// part of a second to sync it: only the newest write waiting runs, once the one before is done,
// since an older content no longer matters.
class WriteBehind {
public:
    // The worker's name, as "quillmere.defaults".
    explicit WriteBehind(const QString& name);
    // Waits for the writes under way.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Replaces the write waiting, if any, with `write`, which says whether it succeeded.
    void write(std::function<bool()> write);
    // Waits until every write asked for so far is done.
    void wait();
    // Whether the last write done succeeded (true before any).
    bool lastSucceeded() const { return succeeded_; }

private:
    void writeWaiting();

    QMutex lock_;
    std::function<bool()> waiting_;
    std::atomic<bool> succeeded_ = true;
    // Last, so that it is ended, and its writes done, first.
    QThreadPool worker_;
};
