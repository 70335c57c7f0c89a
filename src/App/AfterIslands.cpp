#include "App/AfterIslands.h"

#include <QEvent>
#include <QWindow>

AfterIslands& AfterIslands::shared()
{
    static auto* instance = new AfterIslands;
    return *instance;
}

void AfterIslands::add(std::function<void()> work)
{
    waiting_.push_back(std::move(work));
    if (released_)
        releaseSoon();
}

void AfterIslands::watch(const QList<QWindow*>& windows)
{
    for (QWindow* window : windows) {
        window->installEventFilter(this);
        watched_.append(window);
    }
    if (watched_.isEmpty())
        releaseSoon();
    else
        limit_ = Scheduler::shared().after(patience, [this] { releaseSoon(); });
}

bool AfterIslands::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the exposure before the window draws itself; the work comes a turn later.
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
        releaseSoon();
    return false;
}

void AfterIslands::releaseSoon()
{
    // One call waiting at a time, however many exposures and additions ask for it.
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(this, &AfterIslands::release, Qt::QueuedConnection);
}

void AfterIslands::release()
{
    queued_ = false;
    if (!released_) {
        released_ = true;
        limit_.cancel();
        for (const QPointer<QWindow>& window : std::exchange(watched_, {}))
            if (window)
                window->removeEventFilter(this);
    }
    // One piece a turn: together they would make one long turn.
    if (waiting_.empty())
        return;
    const std::function<void()> work = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    if (!waiting_.empty())
        releaseSoon();
    work();
}
