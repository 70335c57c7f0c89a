#pragma once

#include <QString>
#include <QUrl>

// A file's name as the program shows it, on one line: a control character (a line feed is legal
// in a name) shows as its visible picture (␊), and a byte that is no UTF-8 as U+FFFD.
QString shownFileName(const QUrl& file);
QString shownFileName(const QString& name);
