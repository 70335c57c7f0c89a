#include "Model/FileName.h"

namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, 0 when none does there:
// stray continuation bytes, overlong forms, surrogates and code points past U+10FFFF are no text.
int sequenceAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : uchar(0); };
    const uchar lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const uchar next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf))
            return 0;
    }
    return length;
}

// A byte by its value, as \xFF.
QString byteValue(uchar code)
{
    return QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');
}

// A control character as `ls -b` writes the common ones (\t, \n), else by its value: each
// reads differently, and none like a character the name really holds, since every real backslash
// is doubled. Its value is below 0x80, so it never reads as a stray byte either.
QString escaped(uchar code)
{
    static constexpr char letters[] = "abtnvfr";
    if (code >= 0x07 && code <= 0x0d)
        return QStringLiteral("\\") + QLatin1Char(letters[code - 0x07]);
    return byteValue(code);
}

} // namespace

QString shownFileName(const QUrl& file)
{
    return shownFileName(QByteArray::fromPercentEncoding(file.fileName(QUrl::FullyEncoded).toLatin1()));
}

QString shownFileName(const QByteArray& name)
{
    QString shown;
    shown.reserve(name.size());
    for (qsizetype at = 0; at < name.size();) {
        const int length = sequenceAt(name, at);
        if (length == 0) {
            shown += byteValue(uchar(name[at]));
            ++at;
            continue;
        }
        const uchar code = uchar(name[at]);
        if (code < 0x20 || code == 0x7f)
            shown += escaped(code);
        else if (code == '\\')
            shown += QStringLiteral("\\\\");
        else
            shown += QString::fromUtf8(name.constData() + at, length);
        at += length;
    }
    return shown;
}
