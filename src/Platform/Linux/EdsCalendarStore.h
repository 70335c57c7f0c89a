#pragma once

#include "Platform/CalendarStore.h"

#include <QThread>

#include <memory>

// The calendar store of Evolution Data Server, which the desktop's calendars share. Every call
// into it runs on one worker thread of its own, in order, within a time limit; answers and
// notices are handed back to the main thread. The store is away from the moment its calendar
// service ends (a crash, an update) or a call runs out of time until a call reaches it again,
// which starts the service anew through the bus.
class EdsCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // `limitMs`: how long one call may wait on the store.
    explicit EdsCalendarStore(int limitMs = defaultLimitMs, QObject* parent = nullptr);
    ~EdsCalendarStore() override;

    void open(std::function<void(bool)> answer) override;
    void events(const QDateTime& from, const QDateTime& to,
        std::function<void(std::optional<QList<StoredEvent>>)> done) override;
    void add(const NewEvent& event, std::function<void(Outcome)> done) override;

    static constexpr int defaultLimitMs = 10000;

    class Worker;
    struct Abandoned;

private:
    // Runs `work` on the worker thread.
    void post(std::function<void(Worker&)> work);
    // Connections given up on answer on the ended worker thread's context, which nobody runs any
    // more: a queue that outlives the store runs it until the last has answered and is freed,
    // so neither the store's end nor the program's waits for them.
    void finishAbandoned();

    std::shared_ptr<Abandoned> abandoned_;
    QThread thread_;
    Worker* worker_;
};
