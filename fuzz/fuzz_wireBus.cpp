#include "WireBus.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any bytes as what the session bus sent: the reader must return, never read outside them, and
// never claim more bytes than it was given.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t used = 0;
    if (WireBus::parse(bytes, used) && used > size)
        __builtin_trap();
    return 0;
}
