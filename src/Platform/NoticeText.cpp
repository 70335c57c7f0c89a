#include "Platform/NoticeText.h"

QString NoticeText::cut(const QString& text)
{
    qsizetype end = 0;
    int breaks = 0;
    while (end < text.size() && end < characters) {
        if (text.at(end) == u'\n' && ++breaks == lines)
            break;
        ++end;
    }
    if (end == text.size())
        return text;
    // Room for the ellipsis when the cut came from the length.
    if (end == characters)
        --end;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end) + QChar(0x2026);
}
