#pragma once

#include "Platform/Linux/ModuleLoad.h"

#include <functional>

class QObject;

// The object a module (Module.h) makes, for a stand-in that the program uses from the start:
// the module is loaded off the main thread after the first call (ModuleLoad.h), and the calls
// made meanwhile wait for the object and then run in order on the main thread. Without the
// module they run with nullptr.
class ModuleObject {
public:
    // `entry`, a function of the module `module` that takes nothing, makes the object; `made`
    // gets it (nullptr without the module), on the main thread, before any waiting call.
    ModuleObject(QObject& owner, const char* module, const char* entry, std::function<void(QObject*)> made);

    // Runs `call` with the object: at once when it is made, otherwise once it is.
    void call(std::function<void(QObject*)> call);
    // Finishes the object now, waiting for its module if need be, for a moment in which no event
    // loop runs any more (the program's end).
    QObject* now();

private:
    // The object, made by `make` the first time.
    QObject* object(QFunctionPointer make);

    QObject& owner_;
    std::function<void(QObject*)> made_;
    bool finished_ = false;
    QObject* object_ = nullptr;
    ModuleLoad load_;
};
