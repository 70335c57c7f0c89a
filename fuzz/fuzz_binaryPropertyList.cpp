#include "Platform/BinaryPropertyList.h"

#include <cstddef>
#include <cstdint>

// Any bytes: the parser must return, within its bounds, without reading outside the input. What
// it accepts must survive writing and parsing again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto value = BinaryPropertyList::parse(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (value && value->typeId() == QMetaType::QVariantMap)
        BinaryPropertyList::parse(BinaryPropertyList::write(*value));
    return 0;
}
