#include "Platform/Linux/EdsCalendarStore.h"

#include "Platform/LastingQueue.h"
#include "Platform/Linux/ModuleEntries.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThreadPool>
#include <QTimeZone>

#include <libecal/libecal.h>

#include <atomic>
#include <deque>
#include <functional>

namespace {

constexpr const char* factoryName = "org.gnome.evolution.dataserver.Calendar8";
constexpr const char* registryName = "org.gnome.evolution.dataserver.Sources5";

// Whether the session bus runs the calendar registry or can start it. A registry made without
// one lists no calendar, as if the store were empty, and GLib complains of it on stderr.
bool registryOnBus(GCancellable* cancellable)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, nullptr);
    if (!bus)
        return false;
    const auto ask = [&](const char* method, GVariant* arguments, const char* type) {
        return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           method, arguments, G_VARIANT_TYPE(type), G_DBUS_CALL_FLAGS_NONE, -1,
                                           cancellable, nullptr);
    };
    bool found = false;
    if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", registryName), "(b)")) {
        gboolean has = FALSE;
        g_variant_get(owned, "(b)", &has);
        found = has;
        g_variant_unref(owned);
    }
    if (GVariant* names = found ? nullptr : ask("ListActivatableNames", nullptr, "(as)")) {
        GVariantIter* iterator = nullptr;
        const gchar* name = nullptr;
        g_variant_get(names, "(as)", &iterator);
        while (g_variant_iter_next(iterator, "&s", &name))
            found = found || g_strcmp0(name, registryName) == 0;
        g_variant_iter_free(iterator);
        g_variant_unref(names);
    }
    g_object_unref(bus);
    return found;
}

// Whether the calendar factory answers, started by the bus when it is not running. Connecting
// a calendar makes its own proxy of the factory on a thread of Evolution's, which a cancellable
// does not reach: a factory that stops answering would hold the connection, and whoever waits
// for it, through that proxy's timeouts (some 100 s), so it is asked here first.
bool factoryAnswers(GCancellable* cancellable)
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, nullptr);
    if (!bus)
        return false;
    GVariant* answer = g_dbus_connection_call_sync(bus, factoryName, "/", "org.freedesktop.DBus.Peer", "Ping",
                                                   nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable, nullptr);
    g_object_unref(bus);
    if (!answer)
        return false;
    g_variant_unref(answer);
    return true;
}

} // namespace

// The connections given up on that have not answered yet, and the context of the worker thread
// their answers come to.
struct EdsCalendarStore::Abandoned {
    std::atomic<int> left = 0;
    GMainContext* context = nullptr;

    ~Abandoned()
    {
        if (context)
            g_main_context_unref(context);
    }
};

namespace {

// A calendar's connection under way. Whoever is done with it last frees it: the call that waits
// for it, or, once that call has stopped waiting, its own answer.
struct Connecting {
    bool finished = false;
    std::shared_ptr<EdsCalendarStore::Abandoned> abandoned;
    EClient* client = nullptr;
    GError* error = nullptr;

    ~Connecting()
    {
        if (client)
            g_object_unref(client);
        g_clear_error(&error);
    }

    static void finish(GObject*, GAsyncResult* result, gpointer data)
    {
        auto* connecting = static_cast<Connecting*>(data);
        connecting->client = e_cal_client_connect_finish(result, &connecting->error);
        connecting->finished = true;
        if (connecting->abandoned) {
            --connecting->abandoned->left;
            delete connecting;
        }
    }
};

struct Connected {
    ECalClient* client = nullptr;
    ECalClientView* view = nullptr;
    QColor color;
};

ICalTimezone* localZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    ICalTimezone* zone = id.isEmpty() ? nullptr : i_cal_timezone_get_builtin_timezone(id.constData());
    return zone ? zone : i_cal_timezone_get_utc_timezone();
}

// Whether an error is the store's answer about what was asked (the calendar refused it, the
// query or the object was bad), rather than the store being away: a bus error, a closed
// connection, a call cancelled at its time limit.
bool answered(const GError* error)
{
    if (error->domain == E_CAL_CLIENT_ERROR)
        return true;
    if (error->domain != E_CLIENT_ERROR)
        return false;
    switch (error->code) {
    case E_CLIENT_ERROR_DBUS_ERROR:
    case E_CLIENT_ERROR_BUSY:
    case E_CLIENT_ERROR_NOT_OPENED:
    case E_CLIENT_ERROR_CANCELLED:
        return false;
    default:
        return true;
    }
}

// A time of the store as a moment: a date is that day's local midnight, a floating time the
// local wall clock, any other the instant it names.
QDateTime momentOf(ICalTime* time)
{
    if (!time || i_cal_time_is_null_time(time))
        return QDateTime();
    const QDate date(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time));
    if (i_cal_time_is_date(time))
        return date.startOfDay();
    ICalTimezone* zone = i_cal_time_get_timezone(time);
    if (!zone && !i_cal_time_is_utc(time))
        return QDateTime(date, QTime(i_cal_time_get_hour(time), i_cal_time_get_minute(time), i_cal_time_get_second(time)));
    return QDateTime::fromSecsSinceEpoch(qint64(i_cal_time_as_timet_with_zone(time, zone)));
}

// A time in seconds, as the calendar places it: in its own zone, else the one `tzid` names,
// else the calendar's default zone. Occurrences and the recurrence ids of detached instances
// are compared this way.
qint64 secondsOf(ICalTime* time, const char* tzid, ECalClient* client, GCancellable* cancellable)
{
    ICalTimezone* zone = i_cal_time_is_utc(time) ? i_cal_timezone_get_utc_timezone() : i_cal_time_get_timezone(time);
    if (!zone && tzid && !i_cal_time_is_date(time))
        zone = e_cal_client_tzlookup_cb(tzid, client, cancellable, nullptr);
    return qint64(i_cal_time_as_timet_with_zone(time, zone ? zone : e_cal_client_get_default_timezone(client)));
}

// One occurrence, with the identifier and start by which a detached instance replaces it.
struct Occurrence {
    qint64 at = 0;
    StoredEvent event;
};

struct Gathering {
    ECalClient* client;
    QColor color;
    QList<Occurrence>* list;
};

gboolean gather(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable* cancellable, GError**)
{
    auto* gathering = static_cast<Gathering*>(data);
    Occurrence occurrence;
    StoredEvent& event = occurrence.event;
    if (const char* uid = i_cal_component_get_uid(component))
        event.identifier = QString::fromUtf8(uid);
    if (const char* summary = i_cal_component_get_summary(component))
        event.title = QString::fromUtf8(summary);
    event.allDay = start && i_cal_time_is_date(start);
    if (QDateTime moment = momentOf(start); moment.isValid())
        event.start = moment;
    if (QDateTime moment = momentOf(end); moment.isValid())
        event.end = moment;
    event.color = gathering->color;
    if (start)
        occurrence.at = secondsOf(start, i_cal_time_get_tzid(start), gathering->client, cancellable);
    gathering->list->append(occurrence);
    return TRUE;
}

// The recurrence id of a detached instance in seconds.
std::optional<qint64> recurrenceOf(ECalComponent* instance, ECalClient* client, GCancellable* cancellable)
{
    ECalComponentRange* range = e_cal_component_get_recurid(instance);
    ECalComponentDateTime* when = range ? e_cal_component_range_get_datetime(range) : nullptr;
    ICalTime* value = when ? e_cal_component_datetime_get_value(when) : nullptr;
    std::optional<qint64> seconds;
    if (value)
        seconds = secondsOf(value, e_cal_component_datetime_get_tzid(when), client, cancellable);
    if (range)
        e_cal_component_range_free(range);
    return seconds;
}

ICalTime* storeTime(const QDateTime& moment, bool date)
{
    if (date) {
        ICalTime* time = i_cal_time_new_null_time();
        i_cal_time_set_date(time, moment.date().year(), moment.date().month(), moment.date().day());
        i_cal_time_set_is_date(time, TRUE);
        return time;
    }
    return i_cal_time_new_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), FALSE, i_cal_timezone_get_utc_timezone());
}

} // namespace

// Lives on the worker thread; the registry, the clients and their views are made and used there
// only, so their notices arrive on that thread's main context, which its event loop runs.
class EdsCalendarStore::Worker : public QObject {
public:
    Worker(EdsCalendarStore* store, int limitMs, std::shared_ptr<Abandoned> abandoned)
        : store_(store), limitMs_(limitMs), abandoned_(std::move(abandoned))
    {
    }

    ~Worker() override
    {
        if (watch_)
            g_bus_unwatch_name(watch_);
        for (Connected& one : clients_)
            drop(one);
        if (registry_) {
            g_signal_handlers_disconnect_by_data(registry_, this);
            g_object_unref(registry_);
        }
    }

    // Runs the calls and the store's notices one at a time, in order: one that comes while a call
    // waits for a calendar to connect, which runs this thread's loop, waits its turn.
    void run(std::function<void()> job)
    {
        queue_.push_back(std::move(job));
        if (std::exchange(busy_, true))
            return;
        while (!queue_.empty()) {
            const std::function<void()> next = std::move(queue_.front());
            queue_.pop_front();
            next();
        }
        busy_ = false;
    }

    // From any thread: the store is ending, so the running call and every later one stop at once.
    void close()
    {
        QMutexLocker lock(&mutex_);
        closing_ = true;
        if (running_)
            g_cancellable_cancel(running_);
    }

    bool open()
    {
        Call call(*this);
        return reach(call.cancellable);
    }

    std::optional<QList<StoredEvent>> events(const QDateTime& from, const QDateTime& to)
    {
        Call call(*this);
        if (!reach(call.cancellable))
            return std::nullopt;
        QList<StoredEvent> list;
        for (const Connected& one : std::as_const(clients_)) {
            const std::optional<QList<Occurrence>> found = occurrences(one, from, to, call.cancellable);
            if (!found) {
                lose();
                return std::nullopt;
            }
            for (const Occurrence& occurrence : *found)
                list.append(occurrence.event);
        }
        return list;
    }

    Outcome add(const NewEvent& event)
    {
        Call call(*this);
        if (!reach(call.cancellable))
            return Outcome::unreachable;
        ESource* source = e_source_registry_ref_default_calendar(registry_);
        if (!source)
            return Outcome::refused;
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        bool reached = true;
        if (!clients_.contains(uid))
            reached = connectSource(source, call.cancellable);
        g_object_unref(source);
        if (!clients_.contains(uid))
            return reached ? Outcome::refused : Outcome::unreachable;
        ICalComponent* component = i_cal_component_new_vevent();
        i_cal_component_set_uid(component, event.identifier.toUtf8().constData());
        i_cal_component_set_summary(component, event.title.toUtf8().constData());
        QDateTime start = event.start;
        QDateTime end = event.end;
        if (event.allDay) {
            // A whole day is written as dates, the end being the day after.
            const auto [first, after] = allDayDates(event.start, event.end);
            start = first.startOfDay();
            end = after.startOfDay();
        }
        ICalTime* dtstart = storeTime(start, event.allDay);
        ICalTime* dtend = storeTime(end, event.allDay);
        i_cal_component_set_dtstart(component, dtstart);
        i_cal_component_set_dtend(component, dtend);
        g_object_unref(dtstart);
        g_object_unref(dtend);
        GError* error = nullptr;
        const bool saved = e_cal_client_create_object_sync(
            clients_[uid].client, component, E_CAL_OPERATION_FLAG_NONE, nullptr, call.cancellable, &error);
        g_object_unref(component);
        Outcome outcome = Outcome::taken;
        // The store already holding the event is a write that went through before the store
        // went away and the caller saw the answer.
        if (!saved && !g_error_matches(error, E_CAL_CLIENT_ERROR, E_CAL_CLIENT_ERROR_OBJECT_ID_ALREADY_EXISTS))
            outcome = answered(error) ? Outcome::refused : Outcome::unreachable;
        g_clear_error(&error);
        if (outcome == Outcome::unreachable)
            lose();
        return outcome;
    }

private:
    // One call into the store: a fresh cancellable that a timeout on GLib's default context
    // cancels once the limit has passed. That context is the main thread's loop, which runs
    // while this thread waits; closing cancels the call as well.
    struct Call {
        explicit Call(Worker& owner) : worker(owner), cancellable(g_cancellable_new()), timeout(g_timeout_source_new(guint(owner.limitMs_)))
        {
            g_source_set_callback(
                timeout,
                +[](gpointer data) -> gboolean {
                    g_cancellable_cancel(G_CANCELLABLE(data));
                    return G_SOURCE_REMOVE;
                },
                g_object_ref(cancellable), g_object_unref);
            g_source_attach(timeout, nullptr);
            QMutexLocker lock(&worker.mutex_);
            worker.running_ = cancellable;
            if (worker.closing_)
                g_cancellable_cancel(cancellable);
        }
        ~Call()
        {
            {
                QMutexLocker lock(&worker.mutex_);
                worker.running_ = nullptr;
            }
            g_source_destroy(timeout);
            g_source_unref(timeout);
            g_object_unref(cancellable);
        }
        Worker& worker;
        GCancellable* cancellable;
        GSource* timeout;
    };

    // Connects to the store unless connected: the registry once, then every enabled calendar,
    // which starts the calendar service through the bus when it is not running.
    bool reach(GCancellable* cancellable)
    {
        if (connected_)
            return true;
        watchFactory();
        if (!registry_) {
            if (!registryOnBus(cancellable))
                return false;
            GError* error = nullptr;
            registry_ = e_source_registry_new_sync(cancellable, &error);
            g_clear_error(&error);
            if (!registry_)
                return false;
            for (const char* name : {"source-added", "source-removed", "source-enabled", "source-disabled", "source-changed"})
                g_signal_connect_swapped(registry_, name, G_CALLBACK(+[](Worker* worker) { worker->run([worker] { worker->sourcesMoved(); }); }), this);
        }
        connected_ = connectSources(cancellable);
        return connected_;
    }

    // The calendar service's name on the bus: it vanishing means the store went away even while
    // nothing is asked; it coming back, started by another program, is said at once.
    void watchFactory()
    {
        if (watch_)
            return;
        watch_ = g_bus_watch_name(
            G_BUS_TYPE_SESSION, factoryName, G_BUS_NAME_WATCHER_FLAGS_NONE,
            +[](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
                auto* worker = static_cast<Worker*>(data);
                worker->run([worker] { worker->factoryAppeared(); });
            },
            +[](GDBusConnection*, const gchar*, gpointer data) {
                auto* worker = static_cast<Worker*>(data);
                worker->run([worker] { worker->factoryVanished(); });
            },
            this, nullptr);
    }

    void factoryAppeared()
    {
        seenFactory_ = true;
        if (!connected_)
            tell([](EdsCalendarStore* store) { Q_EMIT store->appeared(); });
    }

    void factoryVanished()
    {
        // The first answer of a new watch may say the name is free before this worker's own
        // connection starts the service: only a service that was seen can go away.
        if (std::exchange(seenFactory_, false))
            lose();
    }

    // Connects the enabled calendars not yet connected and lets go of the others; false when the
    // store was away for all of them.
    bool connectSources(GCancellable* cancellable)
    {
        GList* sources = e_source_registry_list_enabled(registry_, E_SOURCE_EXTENSION_CALENDAR);
        QSet<QString> enabled;
        bool reached = sources == nullptr;
        for (GList* item = sources; item; item = item->next) {
            auto* source = E_SOURCE(item->data);
            const QString uid = QString::fromUtf8(e_source_get_uid(source));
            enabled.insert(uid);
            if (!clients_.contains(uid))
                connectSource(source, cancellable);
            reached = reached || clients_.contains(uid);
        }
        g_list_free_full(sources, g_object_unref);
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (enabled.contains(it.key())) {
                ++it;
                continue;
            }
            drop(*it);
            it = clients_.erase(it);
        }
        return reached;
    }

    // Connects one calendar; false when the store was away, true when connected or refused.
    bool connectSource(ESource* source, GCancellable* cancellable)
    {
        if (!factoryAnswers(cancellable))
            return false;
        GError* error = nullptr;
        EClient* client = connectClient(source, cancellable, &error);
        if (!client) {
            const bool reached = error && answered(error);
            g_clear_error(&error);
            return reached;
        }
        Connected one;
        one.client = E_CAL_CLIENT(client);
        e_cal_client_set_default_timezone(one.client, localZone());
        g_signal_connect_swapped(client, "backend-died", G_CALLBACK(+[](Worker* worker) { worker->run([worker] { worker->lose(); }); }), this);
        if (e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) {
            auto* calendar = static_cast<ESourceSelectable*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
            if (const gchar* color = e_source_selectable_get_color(calendar))
                one.color = QColor(QString::fromUtf8(color));
        }
        if (e_cal_client_get_view_sync(one.client, "#t", &one.view, cancellable, &error)) {
            // Only changes matter; the events there already are read by queries.
            e_cal_client_view_set_flags(one.view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
            for (const char* name : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect_swapped(one.view, name, G_CALLBACK(+[](Worker* worker) { worker->announce(); }), this);
            e_cal_client_view_start(one.view, &error);
        }
        g_clear_error(&error);
        clients_.insert(QString::fromUtf8(e_source_get_uid(source)), one);
        return true;
    }

    // Connects one calendar, waiting at most until the call is cancelled (its limit, the store's
    // end); none when it did not connect, with the store's error when it answered. Connecting
    // makes Evolution's own proxy of the calendar factory on a thread of Evolution's, which the
    // cancellable does not reach: a factory that answers the ping and then stalls would hold a
    // connection made in one call for some 100 s. So it is begun with a callback on this
    // thread's context, which is run meanwhile, and left to finish on its own past the limit.
    EClient* connectClient(ESource* source, GCancellable* cancellable, GError** error)
    {
        auto* connecting = new Connecting;
        // Without waiting for the calendar to be online: the wait costs its whole length even
        // for the local calendar, and a remote one answers from its cache meanwhile and sends
        // change notices once it has caught up.
        e_cal_client_connect(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), cancellable, &Connecting::finish,
                             connecting);
        GMainContext* context = g_main_context_ref_thread_default();
        // Cancelling wakes the wait below.
        GSource* cancelled = g_cancellable_source_new(cancellable);
        g_source_set_callback(
            cancelled, G_SOURCE_FUNC(+[](GCancellable*, gpointer) -> gboolean { return G_SOURCE_REMOVE; }), nullptr, nullptr);
        g_source_attach(cancelled, context);
        while (!connecting->finished && !g_cancellable_is_cancelled(cancellable))
            g_main_context_iteration(context, TRUE);
        g_source_destroy(cancelled);
        g_source_unref(cancelled);
        g_main_context_unref(context);
        if (!connecting->finished) {
            if (!abandoned_->context)
                abandoned_->context = g_main_context_ref_thread_default();
            ++abandoned_->left;
            connecting->abandoned = abandoned_;
            return nullptr;
        }
        EClient* client = std::exchange(connecting->client, nullptr);
        *error = std::exchange(connecting->error, nullptr);
        delete connecting;
        return client;
    }

    // The occurrences of one calendar in [from, to): each event expanded by its rule, an
    // occurrence that a detached instance replaces (the same identifier, and a recurrence id at
    // its start) giving way to that instance. None when the store was away; a calendar that
    // answers with an error gives no events.
    std::optional<QList<Occurrence>> occurrences(const Connected& one, const QDateTime& from, const QDateTime& to, GCancellable* cancellable)
    {
        gchar* fromText = isodate_from_time_t(time_t(from.toSecsSinceEpoch()));
        gchar* toText = isodate_from_time_t(time_t(to.toSecsSinceEpoch()));
        gchar* query = g_strdup_printf("(occur-in-time-range? (make-time \"%s\") (make-time \"%s\"))", fromText, toText);
        g_free(fromText);
        g_free(toText);
        GSList* components = nullptr;
        GError* error = nullptr;
        const bool read = e_cal_client_get_object_list_as_comps_sync(one.client, query, &components, cancellable, &error);
        g_free(query);
        if (!read) {
            const bool reached = answered(error);
            g_clear_error(&error);
            return reached ? std::optional(QList<Occurrence>()) : std::nullopt;
        }
        ICalTime* start = i_cal_time_new_from_timet_with_zone(time_t(from.toSecsSinceEpoch()), FALSE, nullptr);
        ICalTime* end = i_cal_time_new_from_timet_with_zone(time_t(to.toSecsSinceEpoch()), FALSE, nullptr);
        ICalTimezone* zone = e_cal_client_get_default_timezone(one.client);
        QList<Occurrence> masters;
        QList<Occurrence> detached;
        QSet<std::pair<QString, qint64>> replaced;
        for (GSList* item = components; item; item = item->next) {
            auto* component = E_CAL_COMPONENT(item->data);
            Gathering gathering{one.client, one.color, e_cal_component_is_instance(component) ? &detached : &masters};
            e_cal_recur_generate_instances_sync(e_cal_component_get_icalcomponent(component), start, end, gather, &gathering,
                e_cal_client_tzlookup_cb, one.client, zone, cancellable, nullptr);
            if (gathering.list == &detached)
                if (const std::optional<qint64> at = recurrenceOf(component, one.client, cancellable))
                    replaced.insert({QString::fromUtf8(e_cal_component_get_uid(component)), *at});
        }
        g_slist_free_full(components, g_object_unref);
        g_object_unref(start);
        g_object_unref(end);
        if (g_cancellable_is_cancelled(cancellable))
            return std::nullopt;
        masters.removeIf([&](const Occurrence& o) { return replaced.contains({o.event.identifier, o.at}); });
        return masters + detached;
    }

    // The store went away: its clients are dead, and the next call connects anew.
    void lose()
    {
        if (!connected_)
            return;
        for (Connected& one : clients_)
            drop(one);
        clients_.clear();
        connected_ = false;
        tell([](EdsCalendarStore* store) { Q_EMIT store->lost(); });
    }

    // Lets go of a calendar without calling it: its client and view close on their own, and a
    // store that went away is never waited on.
    void drop(Connected& one)
    {
        g_signal_handlers_disconnect_by_data(one.client, this);
        if (one.view) {
            g_signal_handlers_disconnect_by_data(one.view, this);
            g_object_unref(one.view);
        }
        g_object_unref(one.client);
    }

    void sourcesMoved()
    {
        if (connected_) {
            Call call(*this);
            connectSources(call.cancellable);
        }
        announce();
    }

    void announce()
    {
        tell([](EdsCalendarStore* store) { Q_EMIT store->changed(); });
    }

    void tell(void (*say)(EdsCalendarStore*))
    {
        QMetaObject::invokeMethod(store_, [store = store_, say] { say(store); }, Qt::QueuedConnection);
    }

    EdsCalendarStore* store_;
    const int limitMs_;
    const std::shared_ptr<Abandoned> abandoned_;
    ESourceRegistry* registry_ = nullptr;
    QHash<QString, Connected> clients_;
    bool connected_ = false;
    guint watch_ = 0;
    bool seenFactory_ = false;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    QMutex mutex_;
    GCancellable* running_ = nullptr;
    bool closing_ = false;
};

EdsCalendarStore::EdsCalendarStore(int limitMs, QObject* parent)
    : CalendarStore(parent), abandoned_(std::make_shared<Abandoned>()), worker_(new Worker(this, limitMs, abandoned_))
{
    thread_.setObjectName(QStringLiteral("calendar store"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
}

EdsCalendarStore::~EdsCalendarStore()
{
    if (thread_.isRunning()) {
        worker_->close();
        thread_.quit();
        thread_.wait();
        finishAbandoned();
    } else {
        delete worker_;
    }
}

void EdsCalendarStore::finishAbandoned()
{
    if (abandoned_->left == 0)
        return;
    static QThreadPool& queue = LastingQueue::make("calendar connections");
    queue.start([abandoned = abandoned_] {
        while (abandoned->left > 0)
            g_main_context_iteration(abandoned->context, TRUE);
    });
}

void EdsCalendarStore::post(std::function<void(Worker&)> work)
{
    // The thread starts with the first call, so a store nobody asks costs nothing.
    if (!thread_.isRunning())
        thread_.start();
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, work = std::move(work)] { worker->run([worker, work] { work(*worker); }); },
        Qt::QueuedConnection);
}

void EdsCalendarStore::open(std::function<void(bool)> answer)
{
    post([this, answer = std::move(answer)](Worker& worker) {
        const bool opened = worker.open();
        QMetaObject::invokeMethod(this, [answer, opened] { answer(opened); }, Qt::QueuedConnection);
    });
}

void EdsCalendarStore::events(const QDateTime& from, const QDateTime& to,
    std::function<void(std::optional<QList<StoredEvent>>)> done)
{
    post([this, from, to, done = std::move(done)](Worker& worker) {
        std::optional<QList<StoredEvent>> list = worker.events(from, to);
        QMetaObject::invokeMethod(this, [done, list = std::move(list)] { done(list); }, Qt::QueuedConnection);
    });
}

void EdsCalendarStore::add(const NewEvent& event, std::function<void(Outcome)> done)
{
    post([this, event, done = std::move(done)](Worker& worker) {
        const Outcome outcome = worker.add(event);
        QMetaObject::invokeMethod(this, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
    });
}

// The entry of the module quillmere-calendar (Module.h).
extern "C" Q_DECL_EXPORT QObject* quillmereCalendarStore() { return new EdsCalendarStore(); }
static_assert(std::is_same_v<decltype(quillmereCalendarStore), ModuleEntry::MakeObject>);
