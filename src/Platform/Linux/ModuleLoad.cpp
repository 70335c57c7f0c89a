/*
 * Loads one module function on a single worker thread and hands it to the calls that waited. The
 * first `call` queues the load, the worker queues `finish` back to the thread of `home_`, and
 * `now` completes the same steps without an event loop.
 */
#include "Platform/Linux/ModuleLoad.h"

#include "Platform/Linux/Module.h"

#include <utility>

ModuleLoad::ModuleLoad(const char* module, const char* symbol) : module_(module), symbol_(symbol)
{
    loader_.setMaxThreadCount(1);
    loader_.setObjectName(QStringLiteral("quillmere.load.") + QLatin1String(module));
}

ModuleLoad::~ModuleLoad() { loader_.waitForDone(); }

void ModuleLoad::call(std::function<void(QFunctionPointer)> call)
{
    if (load_ == Load::done) {
        call(function_);
        return;
    }
    waiting_.append(std::move(call));
    if (load_ == Load::running)
        return;
    load_ = Load::running;
    // The load begins when the event loop comes round: what this turn does (the start of the
    // program, showing its islands) does not share the processor with it.
    QMetaObject::invokeMethod(&home_, [this] {
        // `now` may have finished the load before this turn came.
        if (load_ != Load::running)
            return;
        loader_.start([this] {
            loaded_ = Module::function(module_, symbol_);
            QMetaObject::invokeMethod(&home_, [this] { finish(loaded_); }, Qt::QueuedConnection);
        });
    }, Qt::QueuedConnection);
}

QFunctionPointer ModuleLoad::now()
{
    if (load_ != Load::done) {
        loader_.waitForDone();
        // `loaded_` is also null when the worker never started, so the function is then asked for
        // here.
        finish(loaded_ ? loaded_ : Module::function(module_, symbol_));
    }
    return function_;
}

void ModuleLoad::finish(QFunctionPointer function)
{
    // After `now`, the worker's queued hand-over can still arrive.
    if (load_ == Load::done)
        return;
    load_ = Load::done;
    function_ = function;
    const auto waiting = std::exchange(waiting_, {});
    for (const auto& waited : waiting)
        waited(function_);
}
