#pragma once

#include "Platform/CalendarStore.h"

#include <algorithm>

// A calendar store held in memory. It answers at once, or, while `deferred` is set, when the
// test calls `answer()`, so slow and overlapping queries can be staged. While `reachable` is
// off it is away: nothing is answered but "unreachable". Installs itself while it lives.
class FakeCalendarStore final : public CalendarStore {
public:
    FakeCalendarStore() { install(this); }
    ~FakeCalendarStore() override { install(nullptr); }

    void open(std::function<void(bool)> answer) override
    {
        ++opens;
        const bool reply = answers && reachable;
        run([answer, reply] { answer(reply); });
    }
    void events(const QDateTime& from, const QDateTime& to, std::function<void(std::optional<QList<StoredEvent>>)> done) override
    {
        ranges.append({from, to});
        if (!reachable) {
            run([done] { done(std::nullopt); });
            return;
        }
        QList<StoredEvent> list;
        for (const StoredEvent& event : stored)
            if (!event.start || !event.end || (*event.start < to && (*event.end > from || *event.end == *event.start)))
                list.append(event);
        run([done, list] { done(list); });
    }
    void add(const NewEvent& event, std::function<void(Outcome)> done) override
    {
        added.append(event);
        const bool held = std::any_of(stored.begin(), stored.end(), [&](const StoredEvent& e) { return e.identifier == event.identifier; });
        const Outcome outcome = !reachable ? Outcome::unreachable : held || accepts ? Outcome::taken : Outcome::refused;
        if (outcome == Outcome::taken && !held)
            stored.append({event.identifier, event.title, event.start, event.end, event.allDay, QColor()});
        run([done, outcome, lost = losesAnswers] { done(lost ? Outcome::unreachable : outcome); });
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
    // The store's service ends, or starts again and shows on the bus.
    void goAway()
    {
        reachable = false;
        Q_EMIT lost();
    }
    void comeBack()
    {
        reachable = true;
        Q_EMIT appeared();
    }

    bool answers = true;
    bool accepts = true;
    bool deferred = false;
    bool reachable = true;
    // The store writes an event and goes away before it answers.
    bool losesAnswers = false;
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
