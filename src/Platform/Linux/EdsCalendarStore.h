#pragma once

#include "Platform/CalendarStore.h"

#include <QThread>

// The calendar store of Evolution Data Server, which the desktop's calendars share. Every call
// into it runs on one worker thread of its own, in order; answers and change notices are handed
// back to the main thread.
class EdsCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    explicit EdsCalendarStore(QObject* parent = nullptr);
    ~EdsCalendarStore() override;

    void open(std::function<void(bool)> answer) override;
    void events(const QDateTime& from, const QDateTime& to, std::function<void(QList<StoredEvent>)> done) override;
    void add(const NewEvent& event, std::function<void(bool)> done) override;

    class Worker;

private:
    // Runs `work` on the worker thread.
    void post(std::function<void(Worker&)> work);

    QThread thread_;
    Worker* worker_;
};
