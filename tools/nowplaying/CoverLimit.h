#pragma once

#include <cstddef>

// Covers above this size are not taken: they would make one stream line of many megabytes.
// Free of Qt, so that the stream, the quick snapshot and the kept cover share it.
namespace CoverLimit {

inline constexpr std::size_t largest = 4 * 1024 * 1024;

} // namespace CoverLimit
