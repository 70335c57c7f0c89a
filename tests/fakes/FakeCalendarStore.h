#pragma once

#include "Platform/CalendarStore.h"

// A calendar store held in memory. It answers at once, or, while `deferred` is set, when the
// test calls `answer()`, so slow and overlapping queries can be staged. Installs itself while
// it lives.
class FakeCalendarStore final : public CalendarStore {
public:
    FakeCalendarStore() { install(this); }
    ~FakeCalendarStore() override { install(nullptr); }

    void open(std::function<void(bool)> answer) override
    {
        ++opens;
        const bool reply = answers;
        run([answer, reply] { answer(reply); });
    }
    void events(const QDateTime& from, const QDateTime& to, std::function<void(QList<StoredEvent>)> done) override
    {
        ranges.append({from, to});
        QList<StoredEvent> list;
        for (const StoredEvent& event : stored)
            if (!event.start || !event.end || (*event.start < to && (*event.end > from || *event.end == *event.start)))
                list.append(event);
        run([done, list] { done(list); });
    }
    void add(const NewEvent& event, std::function<void(bool)> done) override
    {
        added.append(event);
        const bool taken = accepts;
        if (taken)
            stored.append({QStringLiteral("new-%1").arg(added.size()), event.title, event.start, event.end, event.allDay, QColor()});
        run([done, taken] { done(taken); });
    }

    // Runs the waiting answers, oldest first; answerAt runs one out of turn.
    void answer()
    {
        const auto queue = std::move(waiting);
        waiting.clear();
        for (const auto& work : queue)
            work();
    }
    void answerAt(qsizetype index) { waiting.takeAt(index)(); }
    void announce() { Q_EMIT changed(); }

    bool answers = true;
    bool accepts = true;
    bool deferred = false;
    int opens = 0;
    QList<StoredEvent> stored;
    QList<NewEvent> added;
    QList<std::pair<QDateTime, QDateTime>> ranges;
    QList<std::function<void()>> waiting;

private:
    void run(std::function<void()> work)
    {
        if (deferred)
            waiting.append(std::move(work));
        else
            work();
    }
};
