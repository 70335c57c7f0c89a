#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>

// Holds the global thread pool's one thread (the program keeps the pool at one, as here) for as
// long as it lives. Qt's raster engine hands a large blend to that pool and waits for it, so a
// drawing that finishes while the pool is held was blended on the drawing thread; one handed to
// the pool waits until the hold gives up after ten seconds, and waitedFor() then tells.
class BusyPool {
public:
    BusyPool()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] {
            started_.release();
            gaveUp_ = !held_.tryAcquire(1, 10000);
        });
        started_.acquire();
    }
    ~BusyPool()
    {
        held_.release();
        QThreadPool::globalInstance()->waitForDone();
    }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;

    // Whether the hold gave up: something drawn meanwhile waited for the pool.
    bool waitedFor() const { return gaveUp_; }

private:
    QSemaphore started_;
    QSemaphore held_;
    std::atomic<bool> gaveUp_ = false;
};
