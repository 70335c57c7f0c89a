#pragma once

#include <QtGlobal>

// Parts of the platform layer whose system libraries take long to load and that the closed
// island never uses (the calendar service's, libheif's, Poppler's, OpenCV's, Qt Multimedia's,
// Qt Network's, SQLite's) are modules of their own, quillmere-NAME.so: the program loads one the
// first time one of its functions is asked for, and keeps it. Loading them all at start cost more
// processor time than the rest of the start together.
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
