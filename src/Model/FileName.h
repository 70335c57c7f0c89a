#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// A file's name as the program shows it, on one line and telling apart names that differ: a
// control character (a line feed is legal in a name) shows as "\n", "\t" and so on, or as
// "\x1B", never as a box or a picture a name may really hold (␊); a byte that is no UTF-8 as
// "\xFF", as `ls -b` writes it, so it never looks like a real U+FFFD; and a real backslash as
// "\\", so a name that holds the four characters "\xFF" never looks like that byte.
QString shownFileName(const QUrl& file);
// `name` is the name's bytes as the system gave them.
QString shownFileName(const QByteArray& name);
