/*
 * Turns the function that ModuleLoad delivers into one object, made once and shared by the calls
 * that follow.
 */
#include "Platform/Linux/ModuleObject.h"

#include "Platform/Linux/ModuleEntries.h"

#include <utility>

ModuleObject::ModuleObject(QObject& owner, const char* module, const char* entry,
                           std::function<void(QObject*)> made)
    : owner_(owner), made_(std::move(made)), load_(module, entry)
{
}

void ModuleObject::call(std::function<void(QObject*)> call)
{
    load_.call([this, call = std::move(call)](QFunctionPointer make) { call(object(make)); });
}

QObject* ModuleObject::now() { return object(load_.now()); }

QObject* ModuleObject::object(QFunctionPointer make)
{
    // `finished_` is tested, not `object_`: a missing module also counts as finished, so `made_`
    // runs once.
    if (finished_)
        return object_;
    finished_ = true;
    if (make) {
        object_ = reinterpret_cast<ModuleEntry::MakeObject*>(make)();
        object_->setParent(&owner_);
    }
    made_(object_);
    return object_;
}
