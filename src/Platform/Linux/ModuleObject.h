#pragma once

#include "Platform/Linux/ModuleEntries.h"

#include <QList>
#include <QObject>
#include <QThreadPool>

#include <functional>

// The object a module (Module.h) makes, for a stand-in that the program uses from the start:
// the module is loaded off the main thread after the first call (its libraries take many
// milliseconds to load, more from a cold disk), and the calls made meanwhile wait for the object
// and then run in order on the main thread. Without the module they run with nullptr.
class ModuleObject {
public:
    // `entry`, a function of the module `module` that takes nothing, makes the object; `made`
    // gets it (nullptr without the module), on the main thread, before any waiting call.
    ModuleObject(QObject& owner, const char* module, const char* entry, std::function<void(QObject*)> made);
    // Waits for a load under way.
    ~ModuleObject();

    // Runs `call` with the object: at once when it is made, otherwise once it is.
    void call(std::function<void(QObject*)> call);
    // Finishes the object now, waiting for its module if need be, for a moment in which no event
    // loop runs any more (the program's end).
    QObject* now();

private:
    using Make = ModuleEntry::MakeObject*;
    void finish(Make make);

    QObject& owner_;
    const char* module_;
    const char* entry_;
    std::function<void(QObject*)> made_;
    enum class Load { none, running, done };
    Load load_ = Load::none;
    // Set by the loading thread before it hands over.
    Make loaded_ = nullptr;
    QObject* object_ = nullptr;
    QList<std::function<void(QObject*)>> waiting_;
    QThreadPool loader_;
};
