#pragma once

#include <optional>
#include <string>
#include <string_view>

// The last cover downloaded, kept by its address between runs of the adapter: a snapshot is a
// run of its own, and a player's remote cover would otherwise be downloaded again at every one.
// One cover at most, in the user's cache folder, replaced whole. Free of Qt, so that the quick
// snapshot answers from it too instead of handing a remote cover on to the Qt adapter.
namespace CoverCache {

// "Quillmere/nowplaying-cover" in $XDG_CACHE_HOME, or in ~/.cache when that is not an absolute
// path; empty when there is no home either.
std::string path();
// The cover kept for `address`; nothing when another address's is kept, or none.
std::optional<std::string> read(std::string_view address);
// Keeps `cover` for `address` in place of the last one; a failure only loses the saving.
void write(std::string_view address, std::string_view cover);

} // namespace CoverCache
