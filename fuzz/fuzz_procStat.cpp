#include "Platform/ProcessTable.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any bytes as a process's stat or comm file: the readers must return without reading outside
// the text, and a name they give must lie inside it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    ProcessTable::parseStat(QByteArray::fromRawData(text, qsizetype(size)));
    const std::string_view name = ProcessTable::parseComm(std::string_view(text, size));
    if (name.data() != text || name.size() > size)
        __builtin_trap();
    return 0;
}
