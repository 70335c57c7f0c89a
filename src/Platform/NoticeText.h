#pragma once

#include <QString>

// How much of another program's notification text is ever kept or shown. A notice card shows
// one line of title and one of detail, so a few hundred characters of the first lines are all
// anyone sees; cutting before any storage or text layout keeps a huge text from costing seconds.
namespace NoticeText {

inline constexpr int characters = 300;
inline constexpr int lines = 4;

// `text` up to its `lines`-th line and at most `characters` long (a character pair is never
// split); when something was left out, trailing blanks go and "…" ends the text, within the
// limit, so cutting again changes nothing.
QString cut(const QString& text);

// A notification body's markup as the text it shows: desktop notification servers take bold,
// italic, underline, links and images in bodies, so programs send them. Tags go ("<br>" becomes
// a line break, an image its "alt" text, as a server that shows no pictures does) and entities
// are decoded; a "<" or "&" that starts no tag or entity stays as
// written. Linear in the length of `markup`.
QString plain(const QString& markup);

} // namespace NoticeText
