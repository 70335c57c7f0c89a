#pragma once

#include <QtGlobal>

// Parts of the platform layer whose system libraries take long to load are modules of their own,
// quillmere-NAME.so (ARCHITECTURE.md lists them): the program loads one the first time one of its
// functions is asked for, and keeps it. Loading them all at start cost more processor time than
// the rest of the start together. This loads on the calling thread: the main thread asks through
// ModuleLoad or ModuleObject, which load on a worker.
namespace Module {

// The function `symbol` of the module `name`; nullptr when the module or the function is
// missing. Any thread.
QFunctionPointer function(const char* name, const char* symbol);

template <typename Function>
Function* find(const char* name, const char* symbol)
{
    return reinterpret_cast<Function*>(function(name, symbol));
}

} // namespace Module
