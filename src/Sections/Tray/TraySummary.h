#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// The tray's count-and-size line: "3 files, 4.2 MB", in Russian with the noun's plural form.
namespace TraySummary {

// The noun for `count` files by the Russian plural rule: файл, файла or файлов.
QString russianNoun(qint64 count);
// The line for `count` files of `total` bytes together; no size part below 1 byte.
QString text(qint64 count, qint64 total);
// The line for `files`, handed to `done` on the main thread unless `context` is gone by then.
// Their sizes are read off the main thread, for a tray may hold thousands (a folder or an
// unreadable file adds nothing).
void read(const QList<QUrl>& files, QObject* context, std::function<void(const QString&)> done);

} // namespace TraySummary
