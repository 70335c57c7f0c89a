#pragma once

#include <cstdlib>
#include <memory>

// A reply or event of the X server, freed when it goes.
struct X11Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using X11Reply = std::unique_ptr<T, X11Free>;
