#include "Platform/Linux/EdsCalendarStore.h"

#include <QHash>
#include <QPointer>
#include <QTimeZone>

#include <libecal/libecal.h>

namespace {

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

struct Gathering {
    QColor color;
    QList<StoredEvent>* list;
};

gboolean gather(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*, GError**)
{
    auto* gathering = static_cast<Gathering*>(data);
    StoredEvent event;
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
    gathering->list->append(event);
    return TRUE;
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
    explicit Worker(EdsCalendarStore* store) : store_(store) {}

    ~Worker() override
    {
        for (Connected& one : clients_)
            drop(one);
        if (registry_) {
            g_signal_handlers_disconnect_by_data(registry_, this);
            g_object_unref(registry_);
        }
    }

    bool open()
    {
        if (!registry_) {
            GError* error = nullptr;
            registry_ = e_source_registry_new_sync(nullptr, &error);
            g_clear_error(&error);
            if (!registry_)
                return false;
            for (const char* name : {"source-added", "source-removed", "source-enabled", "source-disabled", "source-changed"})
                g_signal_connect_swapped(registry_, name, G_CALLBACK(+[](Worker* worker) { worker->sourcesMoved(); }), this);
        }
        connectSources();
        return true;
    }

    QList<StoredEvent> events(const QDateTime& from, const QDateTime& to)
    {
        QList<StoredEvent> list;
        for (const Connected& one : std::as_const(clients_)) {
            Gathering gathering{one.color, &list};
            e_cal_client_generate_instances_sync(
                one.client, time_t(from.toSecsSinceEpoch()), time_t(to.toSecsSinceEpoch()), nullptr, gather, &gathering);
        }
        return list;
    }

    bool add(const NewEvent& event)
    {
        if (!registry_ && !open())
            return false;
        ESource* source = e_source_registry_ref_default_calendar(registry_);
        if (!source)
            return false;
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        if (!clients_.contains(uid))
            connectSource(source);
        g_object_unref(source);
        if (!clients_.contains(uid))
            return false;
        ICalComponent* component = i_cal_component_new_vevent();
        gchar* newUid = e_util_generate_uid();
        i_cal_component_set_uid(component, newUid);
        g_free(newUid);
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
            clients_[uid].client, component, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        g_clear_error(&error);
        g_object_unref(component);
        return saved;
    }

private:
    void connectSources()
    {
        GList* sources = e_source_registry_list_enabled(registry_, E_SOURCE_EXTENSION_CALENDAR);
        QSet<QString> enabled;
        for (GList* item = sources; item; item = item->next) {
            auto* source = E_SOURCE(item->data);
            const QString uid = QString::fromUtf8(e_source_get_uid(source));
            enabled.insert(uid);
            if (!clients_.contains(uid))
                connectSource(source);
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
    }

    void connectSource(ESource* source)
    {
        GError* error = nullptr;
        EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 5, nullptr, &error);
        g_clear_error(&error);
        if (!client)
            return;
        Connected one;
        one.client = E_CAL_CLIENT(client);
        e_cal_client_set_default_timezone(one.client, localZone());
        if (e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) {
            auto* calendar = static_cast<ESourceSelectable*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
            if (const gchar* color = e_source_selectable_get_color(calendar))
                one.color = QColor(QString::fromUtf8(color));
        }
        if (e_cal_client_get_view_sync(one.client, "#t", &one.view, nullptr, &error)) {
            // Only changes matter; the events there already are read by queries.
            e_cal_client_view_set_flags(one.view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
            for (const char* name : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect_swapped(one.view, name, G_CALLBACK(+[](Worker* worker) { worker->announce(); }), this);
            e_cal_client_view_start(one.view, &error);
        }
        g_clear_error(&error);
        clients_.insert(QString::fromUtf8(e_source_get_uid(source)), one);
    }

    void drop(Connected& one)
    {
        if (one.view) {
            g_signal_handlers_disconnect_by_data(one.view, this);
            e_cal_client_view_stop(one.view, nullptr);
            g_object_unref(one.view);
        }
        g_object_unref(one.client);
    }

    void sourcesMoved()
    {
        connectSources();
        announce();
    }

    void announce()
    {
        QMetaObject::invokeMethod(store_, [store = store_] { Q_EMIT store->changed(); }, Qt::QueuedConnection);
    }

    EdsCalendarStore* store_;
    ESourceRegistry* registry_ = nullptr;
    QHash<QString, Connected> clients_;
};

EdsCalendarStore::EdsCalendarStore(QObject* parent) : CalendarStore(parent), worker_(new Worker(this))
{
    thread_.setObjectName(QStringLiteral("calendar store"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
}

EdsCalendarStore::~EdsCalendarStore()
{
    if (thread_.isRunning()) {
        thread_.quit();
        thread_.wait();
    } else {
        delete worker_;
    }
}

void EdsCalendarStore::post(std::function<void(Worker&)> work)
{
    // The thread starts with the first call, so a store nobody asks costs nothing.
    if (!thread_.isRunning())
        thread_.start();
    QMetaObject::invokeMethod(worker_, [worker = worker_, work = std::move(work)] { work(*worker); }, Qt::QueuedConnection);
}

void EdsCalendarStore::open(std::function<void(bool)> answer)
{
    post([this, answer = std::move(answer)](Worker& worker) {
        const bool opened = worker.open();
        QMetaObject::invokeMethod(this, [answer, opened] { answer(opened); }, Qt::QueuedConnection);
    });
}

void EdsCalendarStore::events(const QDateTime& from, const QDateTime& to, std::function<void(QList<StoredEvent>)> done)
{
    post([this, from, to, done = std::move(done)](Worker& worker) {
        QList<StoredEvent> list = worker.events(from, to);
        QMetaObject::invokeMethod(this, [done, list = std::move(list)] { done(list); }, Qt::QueuedConnection);
    });
}

void EdsCalendarStore::add(const NewEvent& event, std::function<void(bool)> done)
{
    post([this, event, done = std::move(done)](Worker& worker) {
        const bool saved = worker.add(event);
        QMetaObject::invokeMethod(this, [done, saved] { done(saved); }, Qt::QueuedConnection);
    });
}

// The entry of the module quillmere-calendar (Module.h).
extern "C" Q_DECL_EXPORT QObject* quillmereCalendarStore() { return new EdsCalendarStore(); }
