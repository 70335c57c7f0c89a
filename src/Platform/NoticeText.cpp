/*
 * Turns simple markup into plain text and shortens text to a limit. `plain` goes through the
 * markup once: a closed tag is dropped, a line-break tag gives a line feed, an image gives its
 * "alt" text, and an entity gives its character. What forms neither a closed tag nor a known
 * entity stays as written, so a stray "<" or "&" is kept. `cut` works apart from this and limits
 * both lines and length, counted in UTF-16 units.
 */
#include "Platform/NoticeText.h"

#include <QHash>

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The text an entity at `at` ("&amp;", "&#39;", "&#x1F600;") stands for, and its length; a
// length of 0 when none starts there.
std::pair<QString, qsizetype> entity(const QString& text, qsizetype at)
{
    constexpr qsizetype longest = 10;
    // The search for the semicolon is bounded, so a text full of "&" is not scanned to its end for
    // each one.
    qsizetype semicolon = at + 1;
    while (semicolon < text.size() && semicolon <= at + 1 + longest && text.at(semicolon) != u';')
        ++semicolon;
    if (semicolon >= text.size() || text.at(semicolon) != u';' || semicolon == at + 1)
        return {{}, 0};
    const QStringView name = QStringView(text).sliced(at + 1, semicolon - at - 1);
    // "&amp;" at 0 has its semicolon at 4: the name is "amp" and the length 5, both marks counted.
    const qsizetype length = semicolon - at + 1;
    if (name.startsWith(u'#')) {
        const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
        bool ok = false;
        // "&#x41;" is read as 41 in base 16, which is 65, "A". With no digits after the "#" or "x"
        // the conversion fails.
        const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates and numbers past the end of Unicode are refused, and such an entity
        // stays as written.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {{}, 0};
        const char32_t character = code;
        return {QString::fromUcs4(&character, 1), length};
    }
    static const QHash<QString, QString> named{{"amp", "&"},  {"lt", "<"},         {"gt", ">"},
                                               {"quot", "\""}, {"apos", "'"},        {"nbsp", QString(QChar(0xA0))}};
    const auto found = named.constFind(name.toString());
    return found == named.cend() ? std::pair<QString, qsizetype>{{}, 0} : std::pair{*found, length};
}

// `text` with its entities decoded.
QString decoded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const QString whole = text.toString();
    for (qsizetype at = 0; at < whole.size();) {
        // "&amp;lt;" becomes "&lt;" and no more, since what was decoded is not looked at again.
        if (const auto [character, length] = entity(whole, at); length > 0) {
            out += character;
            at += length;
            continue;
        }
        out += whole.at(at++);
    }
    return out;
}

// What an image shows where its picture cannot be: the "alt" attribute among `attributes`
// (what follows the tag's name, up to its ">"), decoded; empty when it has none.
QString imageText(QStringView attributes)
{
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < attributes.size() && (isBlank(attributes.at(at)) || attributes.at(at) == u'/'))
            ++at;
    };
    // Each round moves on, even at a stray "=": the name is then empty, but the "=" itself is
    // passed.
    while (skipBlanks(), at < attributes.size()) {
        const qsizetype name = at;
        while (at < attributes.size() && !isBlank(attributes.at(at)) && attributes.at(at) != u'=' && attributes.at(at) != u'/')
            ++at;
        const QStringView attribute = attributes.sliced(name, at - name);
        while (at < attributes.size() && isBlank(attributes.at(at)))
            ++at;
        QStringView value;
        if (at < attributes.size() && attributes.at(at) == u'=') {
            ++at;
            while (at < attributes.size() && isBlank(attributes.at(at)))
                ++at;
            const QChar quote = at < attributes.size() ? attributes.at(at) : QChar();
            if (quote == u'"' || quote == u'\'') {
                const qsizetype end = attributes.indexOf(quote, at + 1);
                // Without a closing quote the value runs to the end of the attributes.
                const qsizetype stop = end < 0 ? attributes.size() : end;
                value = attributes.sliced(at + 1, stop - at - 1);
                at = end < 0 ? stop : end + 1;
            } else {
                const qsizetype start = at;
                // A bare value ends only at a blank, so the slash in src=a/b stays in it.
                while (at < attributes.size() && !isBlank(attributes.at(at)))
                    ++at;
                value = attributes.sliced(start, at - start);
            }
        }
        if (attribute.compare(u"alt", Qt::CaseInsensitive) == 0)
            return decoded(value);
    }
    return {};
}

} // namespace

QString NoticeText::cut(const QString& text)
{
    qsizetype end = 0;
    int breaks = 0;
    while (end < text.size() && end < characters) {
        // Stopping before the increment leaves this line feed out of the result.
        if (text.at(end) == u'\n' && ++breaks == lines)
            break;
        ++end;
    }
    if (end == text.size())
        return text;
    // Room for the ellipsis when the cut came from the length.
    if (end == characters)
        --end;
    // The cut may have parted a surrogate pair; its first half alone would be no valid character.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end) + QChar(0x2026);
}

QString NoticeText::plain(const QString& markup)
{
    QString text;
    text.reserve(markup.size());
    // The next ">", looked for once per tag rather than once per "<".
    qsizetype close = -1;
    bool closes = true;
    for (qsizetype at = 0; at < markup.size();) {
        const QChar c = markup.at(at);
        if (c == u'<') {
            const qsizetype name = at + 1 < markup.size() && markup.at(at + 1) == u'/' ? at + 2 : at + 1;
            if (name < markup.size() && isAsciiLetter(markup.at(name))) {
                // After one search without a ">" `closes` stays false, so later "<" skip the
                // search instead of each scanning to the end.
                if (closes && close < at) {
                    close = markup.indexOf(u'>', at);
                    closes = close >= 0;
                }
                if (closes) {
                    qsizetype end = name;
                    while (end < close && isAsciiLetter(markup.at(end)))
                        ++end;
                    const QStringView tag = QStringView(markup).sliced(name, end - name);
                    // "</br>" breaks the line too, while an image counts only in its opening form.
                    if (tag.compare(u"br", Qt::CaseInsensitive) == 0)
                        text += u'\n';
                    else if (tag.compare(u"img", Qt::CaseInsensitive) == 0 && name == at + 1)
                        text += imageText(QStringView(markup).sliced(end, close - end));
                    at = close + 1;
                    continue;
                }
            }
        } else if (c == u'&') {
            // Decoded text is added and not read as markup: "&lt;b&gt;" comes out as "<b>".
            if (const auto [decoded, length] = entity(markup, at); length > 0) {
                text += decoded;
                at += length;
                continue;
            }
        }
        text += c;
        ++at;
    }
    return text;
}
