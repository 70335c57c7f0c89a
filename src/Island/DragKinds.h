#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QMimeData;

// The data types of file drags, reading dropped files, and the inbox for drags that carry data
// but no file (an image dragged out of a browser), which is written there and handed on as a
// file.
namespace DragKinds {

// The type a drag of files offers.
inline const QString fileList = QStringLiteral("text/uri-list");

// Whether a drag seen from afar brings files: an image that becomes one, or a URL list read as
// `urls` with a local file among them (web links alone do not count).
bool carriesFiles(const QStringList& types, const QList<QUrl>& urls);
// Whether a drag reaching our window brings local files or an image that becomes one.
bool carriesFiles(const QMimeData& data);

// The local files among the drag's URLs, in order; remote URLs are left out.
QList<QUrl> files(const QMimeData& data);

// Whether the drag carries data that `receive` can write into the inbox.
bool receivable(const QMimeData& data);

// Writes the drag's data into the inbox on a worker thread and hands each file written to
// `each` on the main thread. Returns false at once when there is nothing to write or no inbox.
bool receive(const QMimeData& data, std::function<void(const QUrl&)> each);

// The folder for received files: Quillmere/Dropped in the user's data folder, made on every
// read; nullopt when it cannot be made. Nothing here deletes what lands in it.
std::optional<QString> inbox();

// A file name for data whose name comes from outside: only its last path component, never
// empty, "." or ".."; `fallback` replaces a name that is refused.
QString safeName(const QString& suggested, const QString& fallback);

// Creates a new file in `folder` named `name`, or "name 2.ext", "name 3.ext"... when taken,
// never opening an existing file; writes `bytes` and returns its path, nullopt on failure.
std::optional<QString> writeNew(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace DragKinds
