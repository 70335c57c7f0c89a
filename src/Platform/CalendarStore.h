#pragma once

#include "Platform/Installable.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// One occurrence of an event as the calendar store gives it; a repeating event gives one per
// occurrence, all with the same identifier. Fields the store leaves out stay empty.
struct StoredEvent {
    QString identifier;
    QString title;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool allDay = false;
    // The calendar's colour; invalid when it has none.
    QColor color;
    bool operator==(const StoredEvent&) const = default;
};

// An event to be added to the calendar that takes new events. Its identifier is the caller's and
// stays the same at every attempt, so an event sent again after the store went away is never
// added twice.
struct NewEvent {
    QString identifier;
    QString title;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    bool operator==(const NewEvent&) const = default;
};

// The desktop's shared calendar store. Every call is made on the main thread and answers there
// later, in the order the calls were made, so a query asked after an add sees the added event.
// The store's service may go away (it ends, or stops answering in time) and come back.
class CalendarStore : public QObject, public Installable<CalendarStore> {
    Q_OBJECT
public:
    // What became of an event handed to the store: it holds it (also when it held it already),
    // it answered no, or it did not answer, being away.
    enum class Outcome { taken, refused, unreachable };

    using QObject::QObject;

    // Connects to the store (again, after it went away); `answer` says whether it answered.
    virtual void open(std::function<void(bool)> answer) = 0;
    // The occurrences that overlap [from, to) over every enabled calendar, in the store's
    // order; none when the store could not be read.
    virtual void events(const QDateTime& from, const QDateTime& to,
        std::function<void(std::optional<QList<StoredEvent>>)> done) = 0;
    virtual void add(const NewEvent& event, std::function<void(Outcome)> done) = 0;

    // The first day and the day after the last of an all-day event from `start` to `end` (an
    // end on a midnight ends the day before it); at least one day.
    static std::pair<QDate, QDate> allDayDates(const QDateTime& start, const QDateTime& end)
    {
        const QDate first = start.date();
        const QDate last = end.addMSecs(-1).date();
        return {first, last >= first ? last.addDays(1) : first.addDays(1)};
    }

Q_SIGNALS:
    // Something in the store changed: an event, or the set of calendars.
    void changed();
    // The store went away: calls fail until open() is answered again.
    void lost();
    // The store's service is on the bus again, started by another program.
    void appeared();

private:
    friend class Installable<CalendarStore>;
    static CalendarStore& system();
};
