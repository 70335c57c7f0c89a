/*
 * Turns the calendar store's raw events into filtered, sorted lists and keeps them current while
 * the store comes and goes. start() asks for access through requestAccess(), whose answer leads
 * back into start(); with access it loads the lists and arms a minute timer and a midnight timer,
 * which reload when the day turns or an event ends. A failed query or write leads to goneAway(),
 * which retries through reconnect() until cameBack() reloads, sends the held events and reruns the
 * waiting queries. Store callbacks hold a QPointer, since an answer may arrive after the object is
 * gone.
 */
#include "Services/Agenda.h"

#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The pauses between attempts to reach a store that went away: a second, doubled after each
// failed attempt, at most a minute.
constexpr double firstPause = 1;
constexpr double longestPause = 60;

QDateTime startOfDay(const QDateTime& moment) { return moment.date().startOfDay(); }

// The plain and the dated form share one identifier; an event without one gets a fresh UUID.
QString identifierOf(const StoredEvent& stored)
{
    return stored.identifier.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : stored.identifier;
}

// `missing` stands in for an absent start or end, and an invalid colour becomes the system blue.
Agenda::Event eventOf(const StoredEvent& stored, const QString& id, const QDateTime& missing)
{
    return {id, stored.title, stored.start.value_or(missing), stored.end.value_or(missing), stored.allDay,
        stored.color.isValid() ? stored.color : Agenda::systemBlue()};
}

} // namespace

Agenda& Agenda::system()
{
    static Agenda* instance = new Agenda(CalendarStore::shared());
    return *instance;
}

// `loaded_` begins at the epoch, so the first start() with access finds the lists more than a
// minute old and reloads.
Agenda::Agenda(CalendarStore& store, QObject* parent)
    : QObject(parent), store_(store), loaded_(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{
    connect(&store_, &CalendarStore::changed, this, [this] {
        if (observing_)
            reload();
    });
    connect(&store_, &CalendarStore::lost, this, [this] {
        if (granted_)
            goneAway();
    });
    connect(&store_, &CalendarStore::appeared, this, [this] {
        if (away_)
            reconnect();
    });
}

QString Agenda::datedId(const QString& id, const std::optional<QDateTime>& start)
{
    // The start tells apart events that share an identifier: "abc" starting at 1700000000 s
    // becomes "abc1700000000.0", at half a second later "abc1700000000.5", and without a start
    // "abc0.0".
    const double seconds = start ? double(start->toMSecsSinceEpoch()) / 1000.0 : 0.0;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed);
    QString number = QString::fromLatin1(text, int(written.ptr - text));
    if (!number.contains(QLatin1Char('.')))
        number += QStringLiteral(".0");
    return id + number;
}

QList<Agenda::Event> Agenda::todayList(const QList<StoredEvent>& stored, const QDateTime& now, const QDateTime& dayStart)
{
    // Goes through the date instead of adding 24 hours, because a day on which the clocks change
    // is shorter or longer.
    const QDateTime dayEnd = dayStart.date().addDays(1).startOfDay();
    QList<Event> list;
    for (const StoredEvent& one : stored) {
        const QDateTime start = one.start.value_or(now);
        const QDateTime end = one.end.value_or(now);
        // The store gives the week; today's are those that overlap the day.
        const bool today = start < dayEnd && (end > dayStart || (end == start && start >= dayStart));
        // An end equal to now counts as ended, so a timed event with no end, which takes now as
        // its end, is left out.
        if (today && (one.allDay || end > now))
            list.append(eventOf(one, identifierOf(one), now));
    }
    std::stable_sort(list.begin(), list.end(), [](const Event& a, const Event& b) {
        if (a.allDay != b.allDay)
            return a.allDay;
        return a.start < b.start;
    });
    return list;
}

// Does not check the week's bounds: it relies on the caller having queried the right range. An
// all-day event stays even when its end has passed.
QList<Agenda::Event> Agenda::weekList(const QList<StoredEvent>& stored, const QDateTime& now)
{
    QList<Event> list;
    for (const StoredEvent& one : stored)
        if (one.allDay || one.end.value_or(now) > now)
            list.append(eventOf(one, datedId(identifierOf(one), one.start), now));
    std::stable_sort(list.begin(), list.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
    return list;
}

QList<Agenda::Event> Agenda::rangeList(const QList<StoredEvent>& stored, const QDateTime& from)
{
    QList<Event> list;
    for (const StoredEvent& one : stored)
        list.append(eventOf(one, datedId(identifierOf(one), one.start), from));
    std::stable_sort(list.begin(), list.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
    return list;
}

// Needs the list sorted by start, since the first timed event still ahead decides the result. A
// start 14 min 10 s away gives 15; one 15 min 1 s away rounds up to 16 and gives nothing.
std::optional<Agenda::Soon> Agenda::soonIn(const QList<Event>& events, const QDateTime& now)
{
    for (const Event& event : events) {
        if (event.allDay || event.start <= now)
            continue;
        const int minutes = int(std::ceil(now.msecsTo(event.start) / 60000.0));
        if (minutes > 15)
            return std::nullopt;
        return Soon{event, minutes};
    }
    return std::nullopt;
}

bool Agenda::endedIn(const QList<Event>& events, const QDateTime& now)
{
    // Complements the `end > now` test in todayList(): an event that ends exactly now counts here
    // and is dropped by the reload that follows.
    return std::any_of(events.begin(), events.end(), [&](const Event& e) { return !e.allDay && e.end <= now; });
}

std::optional<Agenda::Soon> Agenda::soon() const { return soonIn(events_, Clock::now()); }

void Agenda::start()
{
    if (Showcase::folder())
        return;
    // The store is first asked here, so that views which only read the lists never reach it.
    if (!granted_) {
        // answered() calls start() again even after a refusal; without this flag the two would
        // keep asking the store in a loop.
        if (!asked_)
            requestAccess();
        return;
    }
    if (loaded_.msecsTo(Clock::now()) > 60000)
        reload();
    if (observing_)
        return;
    // Set once, so later calls to start() only check the age of the lists and never arm a second
    // pair of timers.
    observing_ = true;
    timer_ = Scheduler::shared().every(60, [this] { tick(); });
    armMidnight();
}

void Agenda::armMidnight()
{
    const QDateTime now = Clock::now();
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    // The extra half second aims past midnight, so that reload() and the next armMidnight() see
    // the new date. At 23:59:50 the wait is 10.5 s.
    midnight_ = Scheduler::shared().after(now.msecsTo(midnight) / 1000.0 + 0.5, [this] {
        reload();
        armMidnight();
    });
}

void Agenda::reload()
{
    // The store's return reloads.
    if (away_)
        return;
    const QDateTime now = Clock::now();
    const QDateTime dayStart = startOfDay(now);
    const quint64 generation = ++generation_;
    QPointer<Agenda> self(this);
    store_.events(dayStart, dayStart.date().addDays(7).startOfDay(), [self, generation, now, dayStart](std::optional<QList<StoredEvent>> stored) {
        // An outdated answer is dropped before its content is looked at, so an old failure does
        // not mark the store as away either.
        if (!self || generation != self->generation_)
            return;
        if (!stored) {
            self->goneAway();
            return;
        }
        // The first answer is news even when it is empty: the lists are known from now on.
        const bool first = !self->loaded();
        // The next line makes loaded() true, which is why `first` is read before it.
        self->loaded_ = Clock::now();
        self->day_ = dayStart.date();
        const QList<Event> today = todayList(*stored, now, dayStart);
        const QList<Event> week = weekList(*stored, now);
        const bool todayChanged = today != self->events_;
        const bool weekChanged = week != self->week_;
        // Both lists are set before either signal, so a receiver never sees a new day beside an
        // old week, and the signals run inside the animation.
        withAnimation(Motion::soft, [&] {
            self->events_ = today;
            self->week_ = week;
            if (todayChanged || weekChanged || first)
                Q_EMIT self->changed();
            if (weekChanged)
                Q_EMIT self->weekChanged();
        });
    });
}

void Agenda::load(const QDateTime& from, const QDateTime& to, std::function<void(QList<Event>)> done)
{
    if (Showcase::folder()) {
        QList<Event> overlapping;
        for (const Event& sample : samples_)
            if (sample.end > from && sample.start < to)
                overlapping.append(sample);
        done(overlapping);
        return;
    }
    if (!granted_) {
        done({});
        return;
    }
    // Repeats the whole call, so access and the store's state are checked afresh when the query is
    // asked again.
    const auto again = [this, from, to, done] { load(from, to, done); };
    if (away_) {
        waiting_.append(again);
        return;
    }
    QPointer<Agenda> self(this);
    store_.events(from, to, [self, from, done, again](std::optional<QList<StoredEvent>> stored) {
        if (!self)
            return;
        if (stored) {
            done(rangeList(*stored, from));
            return;
        }
        self->waiting_.append(again);
        self->goneAway();
    });
}

void Agenda::requestAccess()
{
    asked_ = true;
    QPointer<Agenda> self(this);
    store_.open([self](bool answer) {
        if (self)
            self->answered(answer);
    });
}

void Agenda::answered(bool granted)
{
    // The first answer is news even when access stays off: nothing was known before it.
    if (granted != granted_ || !accessKnown_) {
        accessKnown_ = true;
        granted_ = granted;
        Q_EMIT grantedChanged();
        Q_EMIT changed();
    }
    start();
}

bool Agenda::add(const QString& title, const QDateTime& start, const QDateTime& end, bool allDay,
    std::function<void(bool)> answered)
{
    if (!granted_)
        return false;
    // An event lasts at least a minute: with a start of 10:00, an end of 10:00 or 09:00 becomes
    // 10:01.
    const QDateTime shortest = start.addSecs(60);
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Held before it is sent, because the answer may come at once and looks the event up in this
    // list.
    held_.append({{identifier, title, start, end > shortest ? end : shortest, allDay}, std::move(answered)});
    if (!away_)
        send(held_.last());
    return true;
}

void Agenda::send(Held& held)
{
    // Keeps cameBack() from sending the event a second time while its answer is still due.
    held.sending = true;
    QPointer<Agenda> self(this);
    store_.add(held.event, [self, identifier = held.event.identifier](CalendarStore::Outcome outcome) {
        if (!self)
            return;
        // Looked up again by identifier, since the list may have changed since sending and `held`
        // may no longer refer to a live entry.
        Held* stillHeld = self->heldWith(identifier);
        if (!stillHeld)
            return;
        if (outcome == CalendarStore::Outcome::unreachable) {
            stillHeld->sending = false;
            self->goneAway();
            return;
        }
        // Moved out before the entry is removed and called last, so the callback may add events
        // without disturbing this code.
        const std::function<void(bool)> answered = std::move(stillHeld->answered);
        self->held_.removeIf([&](const Held& h) { return h.event.identifier == identifier; });
        if (outcome == CalendarStore::Outcome::taken)
            self->reload();
        if (answered)
            answered(outcome == CalendarStore::Outcome::taken);
    });
}

void Agenda::goneAway()
{
    // Several failures in a row start only one chain of retries and do not reset its pause.
    if (away_)
        return;
    away_ = true;
    pause_ = firstPause;
    reconnect_ = Scheduler::shared().after(pause_, [this] { reconnect(); });
}

void Agenda::reconnect()
{
    reconnect_.cancel();
    QPointer<Agenda> self(this);
    store_.open([self](bool answered) {
        // Attempts can overlap when the store appears during one; the first good answer clears
        // `away_` and later ones stop here.
        if (!self || !self->away_)
            return;
        if (answered) {
            self->cameBack();
            return;
        }
        // Repeated failures give pauses of 1, 2, 4, 8, 16, 32 and then 60 seconds.
        self->pause_ = std::min(self->pause_ * 2, longestPause);
        self->reconnect_ = Scheduler::shared().after(self->pause_, [self = self.data()] { self->reconnect(); });
    });
}

void Agenda::cameBack()
{
    // Cleared first, because reload() does nothing and load() only queues while it is set.
    away_ = false;
    reconnect_.cancel();
    reload();
    // An answer may come at once and take its event off the list: send by identifier.
    QStringList unsent;
    for (const Held& held : std::as_const(held_))
        if (!held.sending)
            unsent.append(held.event.identifier);
    for (const QString& identifier : unsent)
        if (Held* held = heldWith(identifier))
            send(*held);
    // The list is emptied before the queries run, so one that fails again joins the new list
    // instead of being retried here without end.
    for (const auto& load : std::exchange(waiting_, {}))
        load();
}

Agenda::Held* Agenda::heldWith(const QString& identifier)
{
    const auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.event.identifier == identifier; });
    return it == held_.end() ? nullptr : &*it;
}

void Agenda::tick()
{
    // Emitted with no change to the lists, because the minutes in soon() depend on the clock
    // alone.
    ++minute_;
    Q_EMIT changed();
    const QDateTime now = Clock::now();
    // A missed midnight (a suspended machine, a clock set forward) shows as another date.
    if ((day_.isValid() && now.date() != day_) || endedIn(events_, now))
        reload();
}

void Agenda::showcase()
{
    const QDateTime day = startOfDay(Clock::now());
    // Minutes count from today's midnight and may leave the day: 900 is 15:00, 1980 is 09:00
    // tomorrow and -2220 is 11:00 two days ago.
    const auto at = [&](int minutes) { return day.addSecs(qint64(minutes) * 60); };
    const auto rgb = [](double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); };
    samples_ = {
        {QStringLiteral("1"), QStringLiteral("Созвон по релизу"), at(900), at(940), false, rgb(1.0, 0.33, 0.3)},
        {QStringLiteral("2"), QStringLiteral("Тренировка"), at(1110), at(1170), false, rgb(0.2, 0.78, 0.45)},
        {QStringLiteral("3"), QStringLiteral("Ночная смена"), at(1260), at(1980), false, rgb(0.3, 0.55, 1.0)},
        {QStringLiteral("4"), QStringLiteral("Стоматолог"), at(-2220), at(-2160), false, rgb(0.3, 0.55, 1.0)},
        {QStringLiteral("5"), QStringLiteral("Обед"), at(3660), at(3720), false, rgb(1.0, 0.7, 0.2)},
    };
    // Makes loaded() true without a query; the samples reach views through samples() and load(),
    // while `events_` and `week_` stay untouched.
    day_ = day.date();
    if (!granted_ || !accessKnown_) {
        accessKnown_ = true;
        granted_ = true;
        Q_EMIT grantedChanged();
    }
    Q_EMIT changed();
}
