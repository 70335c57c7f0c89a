/*
 * Passes each calendar request on to a store that a module makes, and repeats that store's signals
 * as its own. An override gives `call` two functions, one for the loaded store and one that
 * answers in its place; ModuleObject keeps both until the load has ended and then runs one of
 * them.
 */
#include "Platform/Linux/ModuleCalendarStore.h"

ModuleCalendarStore::ModuleCalendarStore(const char* module, QObject* parent)
    : CalendarStore(parent), store_(*this, module, "quillmereCalendarStore", [this](QObject* store) {
          // This runs without the module too, with nullptr: there is then nothing to connect.
          if (!store)
              return;
          auto* loaded = static_cast<CalendarStore*>(store);
          connect(loaded, &CalendarStore::changed, this, &CalendarStore::changed);
          connect(loaded, &CalendarStore::lost, this, &CalendarStore::lost);
          connect(loaded, &CalendarStore::appeared, this, &CalendarStore::appeared);
      })
{
}

void ModuleCalendarStore::call(std::function<void(CalendarStore&)> work, std::function<void()> otherwise)
{
    // Once the load has ended this runs inside the caller's own call; queueing `otherwise` keeps a
    // refusal from arriving before that call has returned.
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
                                 std::function<void(std::optional<QList<StoredEvent>>)> done)
{
    call([from, to, done](CalendarStore& store) { store.events(from, to, done); },
         [done] { done(std::nullopt); });
}

// Without the module no store will ever take the event: it is refused, not held for later.
void ModuleCalendarStore::add(const NewEvent& event, std::function<void(Outcome)> done)
{
    call([event, done](CalendarStore& store) { store.add(event, done); }, [done] { done(Outcome::refused); });
}

CalendarStore& CalendarStore::system()
{
    static auto* store = new ModuleCalendarStore;
    return *store;
}
