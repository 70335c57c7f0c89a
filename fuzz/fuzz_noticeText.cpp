#include "Platform/NoticeText.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Any text as a notification's body: its plain text is never longer than its markup, and cutting
// what is stored again changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString markup = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString plain = NoticeText::plain(markup);
    if (plain.size() > markup.size())
        __builtin_trap();
    const QString stored = NoticeText::cut(plain);
    if (stored.size() > NoticeText::characters || NoticeText::cut(stored) != stored)
        __builtin_trap();
    return 0;
}
