/*
 * Passes the newest write through one waiting slot to a single worker thread. A write that fails
 * moves to a second slot, and a timer set on the creating thread asks for it again. The lock
 * guards both slots and the request count.
 */
#include "Platform/WriteBehind.h"

#include <algorithm>
#include <cmath>

WriteBehind::WriteBehind(const QString& name)
{
    worker_.setMaxThreadCount(1);
    worker_.setObjectName(name);
}

WriteBehind::~WriteBehind() { wait(); }

void WriteBehind::write(std::function<bool()> write)
{
    const QMutexLocker locker(&lock_);
    ++asked_;
    failed_ = {};
    // A task already queued takes whatever the slot holds when it runs.
    const bool queued = bool(waiting_);
    waiting_ = std::move(write);
    if (!queued)
        worker_.start([this] { writeWaiting(); });
}

void WriteBehind::writeWaiting()
{
    std::function<bool()> write;
    quint64 asked = 0;
    {
        const QMutexLocker locker(&lock_);
        write.swap(waiting_);
        asked = asked_;
    }
    if (write()) {
        failures_ = 0;
        return;
    }
    ++failures_;
    const QMutexLocker locker(&lock_);
    // A newer request came during this write, so the older content is not kept for a retry.
    if (asked != asked_)
        return;
    failed_ = std::move(write);
    QMetaObject::invokeMethod(&home_, [this] { retryLater(); }, Qt::QueuedConnection);
}

void WriteBehind::retryLater()
{
    // 2 seconds after the first failure, then 4, 8 and so on up to 300.
    const double pause = std::min(firstRetry * std::pow(2.0, std::max(failures_.load(), 1) - 1), longestRetry);
    retry_ = Scheduler::shared().after(pause, [this] {
        std::function<bool()> again;
        {
            const QMutexLocker locker(&lock_);
            again.swap(failed_);
        }
        if (again)
            write(std::move(again));
    });
}

void WriteBehind::wait() { worker_.waitForDone(); }

void WriteBehind::finish()
{
    wait();
    std::function<bool()> again;
    {
        const QMutexLocker locker(&lock_);
        again.swap(failed_);
    }
    if (again) {
        write(std::move(again));
        wait();
    }
}
