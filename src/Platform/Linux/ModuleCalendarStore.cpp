#include "Platform/Linux/ModuleCalendarStore.h"

ModuleCalendarStore::ModuleCalendarStore(const char* module, QObject* parent)
    : CalendarStore(parent), store_(*this, module, "quillmereCalendarStore", [this](QObject* store) {
          if (store)
              connect(static_cast<CalendarStore*>(store), &CalendarStore::changed, this, &CalendarStore::changed);
      })
{
}

void ModuleCalendarStore::call(std::function<void(CalendarStore&)> work, std::function<void()> otherwise)
{
    store_.call([this, work = std::move(work), otherwise = std::move(otherwise)](QObject* store) {
        if (store)
            work(*static_cast<CalendarStore*>(store));
        else
            QMetaObject::invokeMethod(this, otherwise, Qt::QueuedConnection);
    });
}

void ModuleCalendarStore::open(std::function<void(bool)> answer)
{
    call([answer](CalendarStore& store) { store.open(answer); }, [answer] { answer(false); });
}

void ModuleCalendarStore::events(const QDateTime& from, const QDateTime& to,
                                 std::function<void(QList<StoredEvent>)> done)
{
    call([from, to, done](CalendarStore& store) { store.events(from, to, done); }, [done] { done({}); });
}

void ModuleCalendarStore::add(const NewEvent& event, std::function<void(bool)> done)
{
    call([event, done](CalendarStore& store) { store.add(event, done); }, [done] { done(false); });
}

CalendarStore& CalendarStore::system()
{
    static auto* store = new ModuleCalendarStore;
    return *store;
}
