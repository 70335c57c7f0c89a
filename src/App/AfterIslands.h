#pragma once

#include "Platform/Scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWindow;

// Work of the start-up that the first islands do without waits until they are drawn, so that
// it does not hold up their first picture: it runs on the turn after one island's window is
// exposed (the window is drawn as it takes that event), or after a moment when none is, as
// with islands no screen shows. It runs in the order it came, a piece a turn.
class AfterIslands final : public QObject {
public:
    static AfterIslands& shared();

    void add(std::function<void()> work);
    // The windows whose first exposure lets the work run; none lets it run on the next turn.
    void watch(const QList<QWindow*>& windows);

    // How long the work waits for an exposure, in seconds.
    static constexpr double patience = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void releaseSoon();
    void release();

    std::vector<std::function<void()>> waiting_;
    QList<QPointer<QWindow>> watched_;
    Scheduler::Handle limit_;
    bool released_ = false;
    bool queued_ = false;
};
