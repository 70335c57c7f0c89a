#include "Services/InternetTime.h"
#include "Services/LogLine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any bytes as one log line: the readers must return without reading outside the line, and a
// line they accept must lie inside it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    LogLine::validUtf8(line);
    // The fast search finds what the standard one finds, for a word taken from the input's start.
    for (const std::size_t length : {std::size_t(3), std::size_t(7), std::size_t(13)}) {
        if (size > length) {
            const std::string_view word = line.substr(0, length);
            const std::string_view rest = line.substr(length);
            if (LogLine::find(rest, word) != rest.find(word))
                __builtin_trap();
        }
    }
    LogLine::codex(line);
    if (const auto found = LogLine::claude(line)) {
        if (found->timestamp && (found->timestamp->data() < line.data() || found->timestamp->data() + found->timestamp->size() > line.data() + line.size()))
            __builtin_trap();
    }
    if (const auto stamp = LogLine::timestampText(line)) {
        InternetTime::read(*stamp, InternetTime::Fraction::required);
        InternetTime::read(*stamp, InternetTime::Fraction::forbidden);
    }
    return 0;
}
