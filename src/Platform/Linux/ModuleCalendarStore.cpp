#include "Platform/Linux/ModuleCalendarStore.h"

#include "Platform/Linux/Module.h"

#include <utility>

ModuleCalendarStore::ModuleCalendarStore(const char* module, QObject* parent) : CalendarStore(parent), module_(module)
{
    loader_.setMaxThreadCount(1);
    loader_.setObjectName("quillmere.calendar.load");
}

ModuleCalendarStore::~ModuleCalendarStore() { loader_.waitForDone(); }

void ModuleCalendarStore::call(Call call)
{
    if (load_ == Load::done) {
        call(store_);
        return;
    }
    waiting_.append(std::move(call));
    if (load_ == Load::running)
        return;
    load_ = Load::running;
    loader_.start([this] {
        const auto make = Module::find<CalendarStore*()>(module_, "quillmereCalendarStore");
        QMetaObject::invokeMethod(this, [this, make] { loaded(make); }, Qt::QueuedConnection);
    });
}

void ModuleCalendarStore::loaded(CalendarStore* (*make)())
{
    if (make) {
        store_ = make();
        store_->setParent(this);
        connect(store_, &CalendarStore::changed, this, &CalendarStore::changed);
    }
    load_ = Load::done;
    const QList<Call> waiting = std::exchange(waiting_, {});
    for (const Call& waited : waiting)
        waited(store_);
}

void ModuleCalendarStore::later(std::function<void()> answer)
{
    QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}

void ModuleCalendarStore::open(std::function<void(bool)> answer)
{
    call([this, answer = std::move(answer)](CalendarStore* store) {
        if (store)
            store->open(answer);
        else
            later([answer] { answer(false); });
    });
}

void ModuleCalendarStore::events(const QDateTime& from, const QDateTime& to,
                                 std::function<void(QList<StoredEvent>)> done)
{
    call([this, from, to, done = std::move(done)](CalendarStore* store) {
        if (store)
            store->events(from, to, done);
        else
            later([done] { done({}); });
    });
}

void ModuleCalendarStore::add(const NewEvent& event, std::function<void(bool)> done)
{
    call([this, event, done = std::move(done)](CalendarStore* store) {
        if (store)
            store->add(event, done);
        else
            later([done] { done(false); });
    });
}

CalendarStore& CalendarStore::system()
{
    static auto* store = new ModuleCalendarStore;
    return *store;
}
