#pragma once

#include <cstddef>

// The longest title, artist or album the adapter passes on, in UTF-16 code units: far more than
// the island can show, however much a player sends. Free of Qt, for the quick front too.
namespace ShownText {

constexpr std::size_t longest = 500;

} // namespace ShownText
