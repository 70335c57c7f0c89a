#include "Model/FileName.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Any bytes as a file's name: what is shown holds no control character, and a name that is
// well-formed UTF-8 without controls or backslashes shows as exactly its text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray name(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString shown = shownFileName(name);
    for (const QChar character : shown)
        if (character.unicode() < 0x20 || character.unicode() == 0x7f)
            __builtin_trap();
    const QString text = QString::fromUtf8(name);
    bool plain = text.toUtf8() == name && !name.contains('\\');
    for (const QChar character : text)
        plain = plain && character.unicode() >= 0x20 && character.unicode() != 0x7f;
    if (plain && shown != text)
        __builtin_trap();
    return 0;
}
