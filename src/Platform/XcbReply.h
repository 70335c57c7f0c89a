#pragma once

#include <cstdlib>
#include <memory>

// A reply or event of the X server, freed when it goes.
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;
