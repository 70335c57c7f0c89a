#pragma once

#include <QList>
#include <QObject>
#include <QThreadPool>

#include <functional>

// One function of a module (Module.h), loaded off the main thread: the load starts on a worker
// when the event loop comes round after the first call (a module's libraries take many
// milliseconds to read, more from a cold disk), and the calls made meanwhile wait for it and then
// run in order on the thread that made this one. Without the module they run with nullptr.
class ModuleLoad {
public:
    ModuleLoad(const char* module, const char* symbol);
    // Waits for a load under way.
    ~ModuleLoad();

    // Runs `call` with the function: at once when it is loaded, otherwise once it is.
    void call(std::function<void(QFunctionPointer)> call);
    // Finishes the load now, waiting for it if need be, for a moment in which no event loop runs
    // any more (the program's end).
    QFunctionPointer now();

private:
    void finish(QFunctionPointer function);

    const char* module_;
    const char* symbol_;
    enum class Load { none, running, done };
    Load load_ = Load::none;
    // Set by the loading thread before it hands over.
    QFunctionPointer loaded_ = nullptr;
    QFunctionPointer function_ = nullptr;
    QList<std::function<void(QFunctionPointer)>> waiting_;
    // Where the hand-overs land; they are dropped once it is gone.
    QObject home_;
    QThreadPool loader_;
};
