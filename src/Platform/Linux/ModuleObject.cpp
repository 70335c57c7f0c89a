#include "Platform/Linux/ModuleObject.h"

#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"

#include <utility>

ModuleObject::ModuleObject(QObject& owner, const char* module, const char* entry,
                           std::function<void(QObject*)> made)
    : owner_(owner), module_(module), entry_(entry), made_(std::move(made))
{
    loader_.setMaxThreadCount(1);
    loader_.setObjectName(QStringLiteral("quillmere.load.") + QLatin1String(module));
}

ModuleObject::~ModuleObject() { loader_.waitForDone(); }

void ModuleObject::call(std::function<void(QObject*)> call)
{
    if (load_ == Load::done) {
        call(object_);
        return;
    }
    waiting_.append(std::move(call));
    if (load_ == Load::running)
        return;
    load_ = Load::running;
    // The load begins when the event loop comes round: what this turn does (the start of the
    // program, showing its islands) does not share the processor with it.
    QMetaObject::invokeMethod(&owner_, [this] {
        if (load_ != Load::running)
            return;
        loader_.start([this] {
            loaded_ = Module::find<ModuleEntry::MakeObject>(module_, entry_);
            QMetaObject::invokeMethod(&owner_, [this] { finish(loaded_); }, Qt::QueuedConnection);
        });
    }, Qt::QueuedConnection);
}

QObject* ModuleObject::now()
{
    if (load_ != Load::done) {
        loader_.waitForDone();
        finish(loaded_ ? loaded_ : Module::find<ModuleEntry::MakeObject>(module_, entry_));
    }
    return object_;
}

void ModuleObject::finish(Make make)
{
    if (load_ == Load::done)
        return;
    load_ = Load::done;
    if (make) {
        object_ = make();
        object_->setParent(&owner_);
    }
    made_(object_);
    const auto waiting = std::exchange(waiting_, {});
    for (const auto& waited : waiting)
        waited(object_);
}
