#include "Platform/WriteBehind.h"

WriteBehind::WriteBehind(const QString& name)
{
    worker_.setMaxThreadCount(1);
    worker_.setObjectName(name);
}

WriteBehind::~WriteBehind() { wait(); }

void WriteBehind::write(std::function<bool()> write)
{
    const QMutexLocker locker(&lock_);
    const bool queued = bool(waiting_);
    waiting_ = std::move(write);
    if (!queued)
        worker_.start([this] { writeWaiting(); });
}

void WriteBehind::writeWaiting()
{
    std::function<bool()> write;
    {
        const QMutexLocker locker(&lock_);
        write.swap(waiting_);
    }
    succeeded_ = write();
}

void WriteBehind::wait() { worker_.waitForDone(); }
