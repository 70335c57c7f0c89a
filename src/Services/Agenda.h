#pragma once

#include "Platform/CalendarStore.h"
#include "Platform/Installable.h"
#include "Platform/Scheduler.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The program's window onto the calendar store: today's events, those of the coming week, the
// access flag, ranged queries for the weeks the Calendar section shows, the timed event that
// starts within a quarter of an hour, and new events. Nothing of its own is kept: every list is
// a fresh query. Main thread only; the store answers on the main thread.
//
// The store may go away and come back. While it is away the lists stay as they were, queries
// wait for it, and new events are held; the service connects again after a pause that grows
// from a second to a minute, or at once when the store's service is seen on the bus again,
// then reloads, answers the waiting queries and writes the held events.
class Agenda : public QObject, public Installable<Agenda> {
    Q_OBJECT
public:
    struct Event {
        QString id;
        QString title;
        QDateTime start;
        QDateTime end;
        bool allDay = false;
        QColor color;
        bool operator==(const Event&) const = default;
    };
    struct Soon {
        Event event;
        int minutes = 0;
    };

    explicit Agenda(CalendarStore& store, QObject* parent = nullptr);

    // Today's events that are all-day or have not ended: all-day first, then by start.
    const QList<Event>& events() const { return events_; }
    // Those of today and the next six days, by start, in the dated form.
    const QList<Event>& week() const { return week_; }
    bool granted() const { return granted_; }
    // Whether the store has answered whether it may be read: until then neither the events nor
    // their absence nor a refusal is known, and views show no verdict.
    bool accessKnown() const { return accessKnown_; }
    // Whether today's and the week's lists hold the store's answer yet.
    bool loaded() const { return day_.isValid(); }
    int minute() const { return minute_; }
    const QList<Event>& samples() const { return samples_; }

    // Keeps the lists current from the first call with access on (outside the demo mode), and
    // reloads when the last load is more than 60 s old. The first call asks the store for
    // access; its answer grants it and starts again.
    void start();
    void reload();
    // The events that overlap [from, to), by start, in the dated form; `done` runs exactly once:
    // at once in the demo mode and without access, otherwise when the store answers, which may
    // be once it is back.
    void load(const QDateTime& from, const QDateTime& to, std::function<void(QList<Event>)> done);
    // The next timed event of today when it starts within 15 minutes, with the whole minutes
    // until then rounded up.
    std::optional<Soon> soon() const;
    // Linux asks no permission: this connects to the store again, and its answer is the grant.
    void requestAccess();
    // False when refused at once (no access). Otherwise the event is held until the store
    // answers for it, however long it is away; `answered` then says whether the store took it
    // (a taken event reloads the lists).
    bool add(const QString& title, const QDateTime& start, const QDateTime& end, bool allDay,
        std::function<void(bool)> answered = {});
    void showcase();

    // The pure steps, for tests.
    static QString datedId(const QString& id, const std::optional<QDateTime>& start);
    static std::optional<Soon> soonIn(const QList<Event>& events, const QDateTime& now);
    // Today's list out of the stored events from `dayStart` on, as the service publishes it.
    static QList<Event> todayList(const QList<StoredEvent>& stored, const QDateTime& now, const QDateTime& dayStart);
    static QList<Event> weekList(const QList<StoredEvent>& stored, const QDateTime& now);
    // A ranged query's list; `from` stands in for a missing date.
    static QList<Event> rangeList(const QList<StoredEvent>& stored, const QDateTime& from);
    // Whether the minute tick must reload: a timed event of today has ended.
    static bool endedIn(const QList<Event>& events, const QDateTime& now);
    static QColor systemBlue() { return QColor(0, 122, 255); }

Q_SIGNALS:
    // Any published field changed (the minute counter too).
    void changed();
    void weekChanged();
    // Access became known, or changed.
    void grantedChanged();

private:
    friend class Installable<Agenda>;
    static Agenda& system();

    // An event handed to the store and not yet answered for.
    struct Held {
        NewEvent event;
        std::function<void(bool)> answered;
        bool sending = false;
    };

    void answered(bool granted);
    void tick();
    void armMidnight();
    void send(Held& held);
    Held* heldWith(const QString& identifier);
    void goneAway();
    void reconnect();
    void cameBack();

    CalendarStore& store_;
    QList<Event> events_;
    QList<Event> week_;
    bool granted_ = false;
    bool accessKnown_ = false;
    bool observing_ = false;
    bool asked_ = false;
    QDateTime loaded_;
    QList<Event> samples_;
    int minute_ = 0;
    // Only the newest reload publishes, so a slow older answer never replaces a newer list.
    quint64 generation_ = 0;
    // The day the lists were last loaded for; a minute tick on another day reloads.
    QDate day_;
    Scheduler::Handle timer_;
    Scheduler::Handle midnight_;
    bool away_ = false;
    // Seconds before the next attempt to reach the store.
    double pause_ = 1;
    Scheduler::Handle reconnect_;
    QList<Held> held_;
    // Queries that found the store away, asked again once it is back.
    QList<std::function<void()>> waiting_;
};
