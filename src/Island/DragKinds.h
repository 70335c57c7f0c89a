#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QDropEvent;
class QMimeData;

// The data types of file drags, reading dropped files, and the inbox for drags that carry data
// but no file (an image dragged out of a browser), which is written there and handed on as a
// file.
//
// Another program's drag is never asked for its data on the main thread: its source may answer
// late or never, and Qt would wait for it there. What reaches our windows is judged by the types
// it announced, which need no asking, and the URLs the drag watch read on its own connection as
// the drag began (none until its source has answered); its picture is read on a worker. A drag of
// this program's own is read from its data, which is at hand.
namespace DragKinds {

// The type a drag of files offers.
inline const QString fileList = QStringLiteral("text/uri-list");

// Loads on a worker the image plugins that Qt loads at the first look at another program's drag
// types, so that the first drag over the island does not wait for them.
void prepare();

// Whether a drag seen from afar brings files: an image that becomes one, or a URL list read as
// `urls` with a local file among them (web links alone do not count).
bool carriesFiles(const QStringList& types, const QList<QUrl>& urls);
// Whether a drag reaching our window brings local files or an image that becomes one.
bool carriesFiles(const QDropEvent& event);
// Whether a drag reaching our window brings local files or may still turn out to: it offers a
// URL list the drag watch has not read yet. A window takes such a drag in and looks again as it
// moves.
bool mayBringFiles(const QDropEvent& event);

// The local files among the URLs, in order; remote URLs are left out.
QList<QUrl> files(const QList<QUrl>& urls);
// The local files a drag reaching our window brings.
QList<QUrl> files(const QDropEvent& event);
// Hands the local files a dropped drag brings to `take` and answers what it returns: at once, or,
// while the drag watch still reads another program's long list, once it has (answering true
// meanwhile, and handing over what the list holds, maybe nothing; never once `context` is gone).
// A list cut short gives its complete entries, and the user is told that not all arrived by a
// notice; `warned` runs after `take`, so the notice can be shown. nullopt when the drag brings no
// file.
std::optional<bool> takeFiles(const QDropEvent& event, QObject* context, std::function<bool(const QList<QUrl>&)> take,
                              std::function<void()> warned = {});

// Whether the drag carries data that `receive` can write into the inbox.
bool receivable(const QMimeData& data);
bool receivable(const QDropEvent& event);

// Starts reading the picture of another program's drag that `receive` will want, on a worker
// and once for each drag, so that it is there at the drop: the drop tells its source the drag
// is over, after which many sources answer no more.
void readAhead(const QDropEvent& event);
// Lets go of what was read ahead, as the drag leaves our windows; one that comes back is read
// again.
void forgetAhead();

// Writes the drag's data into the inbox on a worker thread and hands each file written to
// `each` on the main thread. Returns false at once when there is nothing to write or no inbox;
// a source that does not hand its picture over within the time limits gets nothing written.
// A picture that cannot be written (a full disk) leaves nothing behind, the user is told, and
// `failed` runs on the main thread.
bool receive(const QMimeData& data, std::function<void(const QUrl&)> each, std::function<void()> failed);
bool receive(const QDropEvent& event, std::function<void(const QUrl&)> each, std::function<void()> failed);

// The folder for received files: Quillmere/Dropped in the user's data folder, made on every
// read; nullopt when it cannot be made. Nothing here deletes what lands in it.
std::optional<QString> inbox();

// A file name for data whose name comes from outside: only its last path component, never
// empty, "." or ".."; `fallback` replaces a name that is refused.
QString safeName(const QString& suggested, const QString& fallback);

// Writes `bytes` whole into a new file in `folder` named `name`, or "name 2.ext", "name 3.ext"...
// when taken, never replacing a file, and returns its path; nullopt on failure, when nothing is
// left behind.
std::optional<QString> writeNew(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace DragKinds
