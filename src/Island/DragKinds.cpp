#include "Island/DragKinds.h"

#include "Model/AppLanguage.h"
#include "Platform/DataFolder.h"
#include "Platform/GlobalInput.h"
#include "Platform/LastingQueue.h"
#include "Platform/OutputFile.h"
#include "Platform/Pasteboard.h"
#include "Platform/WholeFile.h"
#include "Services/Activity.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>

namespace DragKinds {

namespace {

// Queue for writing received files, one at a time.
QThreadPool& work()
{
    static QThreadPool& queue = LastingQueue::make("quillmere.drop");
    return queue;
}

// The most bytes a dragged picture may bring, and the most readings of one drag's picture.
constexpr qint64 maxPictureBytes = 64 * 1024 * 1024;
constexpr int maxPictureReadings = 20;

// The name the drag suggests for its data: the last part of the first of its URLs that has one.
QString suggestedName(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        const QString name = url.fileName();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// A drag begun in this program carries its data here; any other is another program's.
bool ours(const QDropEvent& event) { return event.source() != nullptr; }

bool isPicture(const QString& type) { return type.startsWith(QLatin1String("image/")); }

bool offersPicture(const QStringList& types) { return std::any_of(types.begin(), types.end(), isPicture); }

bool isLocalFile(const QUrl& url) { return url.isLocalFile() && !url.toLocalFile().isEmpty(); }

bool anyLocalFile(const QList<QUrl>& urls) { return std::any_of(urls.begin(), urls.end(), isLocalFile); }

// The files of another program's drag with `types`: the ones the drag watch read. Qt asks the X
// server for the name of each type at every look at them, so a handler looks once. The drag's
// windows look at every move, and a drag may bring thousands of files: they are picked out of
// its URLs once, while the watch holds the same list.
QList<QUrl> foreignFiles(const QStringList& types)
{
    if (!types.contains(fileList))
        return {};
    static QList<QUrl> seen;
    static QList<QUrl> picked;
    const QList<QUrl> urls = GlobalInput::shared().dragUrls();
    // The list kept in `seen` shares its data with no other unless it is the same list.
    if (urls.constData() != seen.constData() || urls.size() != seen.size()) {
        picked = files(urls);
        seen = urls;
    }
    return picked;
}

// The picture of another program's drag, filled on the queue by the reading that `readAhead`
// starts and taken there, after it, by the writing that `receive` queues.
struct Picture {
    Pasteboard::Content content;
    // Set on the queue once `content` is final.
    std::atomic<bool> read = false;
};

// Reads the picture of the drag under way, which offers `types`, stamped with `time` (0: the
// present).
Pasteboard::Content readPicture(const QStringList& types, quint32 time)
{
    Pasteboard::Reading reading;
    reading.maxBytes = maxPictureBytes;
    std::copy_if(types.begin(), types.end(), std::back_inserter(reading.offered), isPicture);
    reading.selection = Pasteboard::Selection::drag;
    reading.fetch = Pasteboard::Fetch::picture;
    reading.time = time;
    return Pasteboard::shared().read(reading);
}

// The latest reading of the picture of the drag asked for last, by the drag watch's count.
struct Ahead {
    int drag = -1;
    std::shared_ptr<Picture> picture;
    int readings = 0;
};
Ahead& ahead()
{
    static Ahead latest;
    return latest;
}

// The reading of the drag's picture, started unless one is under way or has found it. It asks
// stamped with the time of the drag's latest move, then with the present: sources built on Qt
// serve a drag's data only to requests stamped with their latest move, others to any. One that
// found none is made again at the next move, or at once where the drag moved on meanwhile: the
// pointer may rest after that move, and nothing else would ask again.
std::shared_ptr<Picture> pictureOf(int drag, const QStringList& types)
{
    Ahead& latest = ahead();
    const bool again = latest.picture && latest.drag == drag;
    if (again && (!latest.picture->read || !latest.picture->content.image.isEmpty() || latest.readings >= maxPictureReadings))
        return latest.picture;
    latest = {drag, std::make_shared<Picture>(), again ? latest.readings + 1 : 1};
    const quint32 time = GlobalInput::shared().dragTime();
    QPointer<QObject> main(qApp);
    work().start([picture = latest.picture, drag, types, time, main] {
        picture->content = readPicture(types, time);
        if (picture->content.image.isEmpty() && time != 0)
            picture->content = readPicture(types, 0);
        picture->read = true;
        if (picture->content.image.isEmpty() && main)
            QMetaObject::invokeMethod(main, [picture, drag, types, time] {
                if (ahead().picture == picture && GlobalInput::shared().dragTime() != time)
                    pictureOf(drag, types);
            }, Qt::QueuedConnection);
    });
    return latest.picture;
}

// The picture at the drop: the one read ahead where it was found, else read now, stamped with
// the drop's time, which a source serves the dropped data to.
std::shared_ptr<Picture> droppedPicture(int drag, const QStringList& types)
{
    const Ahead latest = ahead();
    forgetAhead();
    const std::shared_ptr<Picture> before = latest.drag == drag ? latest.picture : nullptr;
    auto picture = std::make_shared<Picture>();
    // Queued after any reading under way, it knows what that one found.
    work().start([picture, before, types, time = GlobalInput::shared().dragTime()] {
        picture->content = before && !before->content.image.isEmpty() ? before->content : readPicture(types, time);
        picture->read = true;
    });
    return picture;
}

// How long the island shows that a drop went wrong.
constexpr double warningSeconds = 5.5;

void warn(const QString& title, const QString& detail)
{
    Activity::shared().show(title, detail, QUrl(), true, QString(), QString(), warningSeconds);
}

// Hands `path`, once written, to `each` on the main thread while the program runs; when `name`
// could not be written, tells the user and then `failed`.
void handOn(const std::optional<QString>& path, const QString& name, const QPointer<QObject>& main,
            const std::function<void(const QUrl&)>& each, const std::function<void()>& failed)
{
    if (!main)
        return;
    if (path)
        QMetaObject::invokeMethod(main, [each, url = QUrl::fromLocalFile(*path)] { each(url); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(main, [name, failed] {
            warn(L("Could not save the dropped picture", "Не удалось сохранить перетащенную картинку"), name);
            failed();
        }, Qt::QueuedConnection);
}

// Hands the files of another program's drag to `take` and answers what it returns; nullopt when
// there are none. When its list was cut short, the user is told, and `warned` runs after `take`.
std::optional<bool> handOver(const QStringList& types, const std::function<bool(const QList<QUrl>&)>& take,
                             const std::function<void()>& warned)
{
    const QList<QUrl> files = foreignFiles(types);
    const auto taken = [&] { return files.isEmpty() ? std::nullopt : std::optional<bool>(take(files)); };
    if (GlobalInput::shared().dragList() != GlobalInput::DragList::cut)
        return taken();
    if (files.isEmpty())
        warn(L("The dragged files did not arrive", "Перетащенные файлы не дошли"),
             L("The program they came from did not hand over their list",
               "Программа, из которой их перетащили, не передала их список"));
    else
        warn(L("Not all the dragged files arrived", "Дошли не все перетащенные файлы"),
             L("Only the first %1 could be read", "Удалось прочитать только первые %1").arg(files.size()));
    const std::optional<bool> answer = taken();
    if (warned)
        warned();
    return answer;
}

} // namespace

void prepare()
{
    work().start([] { QImageReader::supportedImageFormats(); });
}

bool carriesFiles(const QStringList& types, const QList<QUrl>& urls)
{
    if (offersPicture(types))
        return true;
    return types.contains(fileList) && anyLocalFile(urls);
}

bool carriesFiles(const QDropEvent& event)
{
    if (ours(event))
        return !files(event).isEmpty() || receivable(*event.mimeData());
    const QStringList types = event.mimeData()->formats();
    return !foreignFiles(types).isEmpty() || offersPicture(types);
}

bool mayBringFiles(const QDropEvent& event)
{
    if (ours(event))
        return !files(event).isEmpty();
    const QStringList types = event.mimeData()->formats();
    return !foreignFiles(types).isEmpty() || (types.contains(fileList) && GlobalInput::shared().dragUrls().isEmpty());
}

QList<QUrl> files(const QList<QUrl>& urls)
{
    QList<QUrl> local;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(local), isLocalFile);
    return local;
}

std::optional<bool> takeFiles(const QDropEvent& event, QObject* context, std::function<bool(const QList<QUrl>&)> take,
                              std::function<void()> warned)
{
    if (ours(event)) {
        const QList<QUrl> local = files(event);
        return local.isEmpty() ? std::nullopt : std::optional<bool>(take(local));
    }
    const QStringList types = event.mimeData()->formats();
    if (!types.contains(fileList))
        return std::nullopt;
    GlobalInput& input = GlobalInput::shared();
    if (input.dragList() == GlobalInput::DragList::reading) {
        auto waiting = std::make_shared<QMetaObject::Connection>();
        *waiting = QObject::connect(&input, &GlobalInput::dragListRead, context,
                                    [waiting, types, take = std::move(take), warned = std::move(warned)] {
            QObject::disconnect(*waiting);
            if (!handOver(types, take, warned))
                take({});
        });
        return true;
    }
    return handOver(types, take, warned);
}

QList<QUrl> files(const QDropEvent& event)
{
    return ours(event) ? files(event.mimeData()->urls()) : foreignFiles(event.mimeData()->formats());
}

bool receivable(const QMimeData& data) { return data.hasImage(); }

bool receivable(const QDropEvent& event)
{
    return ours(event) ? receivable(*event.mimeData()) : offersPicture(event.mimeData()->formats());
}

void readAhead(const QDropEvent& event)
{
    if (ours(event))
        return;
    const QStringList types = event.mimeData()->formats();
    if (offersPicture(types) && foreignFiles(types).isEmpty())
        pictureOf(GlobalInput::shared().dragCount(), types);
}

void forgetAhead() { ahead() = {}; }

bool receive(const QMimeData& data, std::function<void(const QUrl&)> each, std::function<void()> failed)
{
    if (!receivable(data))
        return false;
    const std::optional<QString> folder = inbox();
    if (!folder)
        return false;
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return false;
    QString name = safeName(suggestedName(data.urls()), QStringLiteral("Dropped image.png"));
    name = QFileInfo(name).completeBaseName() + QStringLiteral(".png");
    QPointer<QObject> main(qApp);
    work().start([image, name, folder = *folder, each = std::move(each), failed = std::move(failed), main] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        handOn(image.save(&buffer, "PNG") ? writeNew(folder, name, bytes) : std::nullopt, name, main, each, failed);
    });
    return true;
}

bool receive(const QDropEvent& event, std::function<void(const QUrl&)> each, std::function<void()> failed)
{
    if (ours(event))
        return receive(*event.mimeData(), std::move(each), std::move(failed));
    const QStringList types = event.mimeData()->formats();
    if (!offersPicture(types))
        return false;
    const std::optional<QString> folder = inbox();
    if (!folder)
        return false;
    const std::shared_ptr<Picture> picture = droppedPicture(GlobalInput::shared().dragCount(), types);
    const QString name = safeName(suggestedName(GlobalInput::shared().dragUrls()), QStringLiteral("Dropped image"));
    QPointer<QObject> main(qApp);
    // Queued after the reading, the writing finds it done.
    work().start([picture, name, folder = *folder, each = std::move(each), failed = std::move(failed), main] {
        const Pasteboard::Content& content = picture->content;
        if (content.image.isEmpty())
            return;
        const QString suffix = QMimeDatabase().mimeTypeForName(content.imageType).preferredSuffix();
        const QString file = suffix.isEmpty() ? QFileInfo(name).completeBaseName()
                                              : QFileInfo(name).completeBaseName() + QLatin1Char('.') + suffix;
        handOn(writeNew(folder, file, content.image), file, main, each, failed);
    });
    return true;
}

std::optional<QString> inbox()
{
    const QString base = DataFolder::path();
    const QString folder = base + QStringLiteral("/Dropped");
    if (base.isEmpty() || !DataFolder::makePrivate(base) || !QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}

QString safeName(const QString& suggested, const QString& fallback)
{
    QString name = suggested;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    name.remove(QChar(0));
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fallback;
    return name;
}

std::optional<QString> writeNew(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QFileInfo info(name);
    // Written whole under a hidden name first, so that a full disk leaves no empty or half file.
    OutputFile output(QFile::encodeName(folder), QFile::encodeName(info.completeBaseName()), info.suffix());
    if (!output.valid())
        return std::nullopt;
    if (!WholeFile::write(output.path(), bytes))
        return std::nullopt;
    const QByteArray path = output.commit();
    return path.isEmpty() ? std::nullopt : std::optional<QString>(QFile::decodeName(path));
}

} // namespace DragKinds
