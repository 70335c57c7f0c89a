#include "Services/Shelf.h"

#include "Model/AppLanguage.h"
#include "Model/FileKind.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Platform/LastingQueue.h"
#include "Platform/LocalPath.h"
#include "Platform/ScratchFolder.h"
#include "Platform/ToolWatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

const char* const compressSymbol = "arrow.down.right.and.arrow.up.left.circle.fill";

// Files made absolute, clean and free of links, the first of each path kept in order, with the
// paths they are told apart by.
struct Resolved {
    QList<QUrl> files;
    QStringList paths;
};

// Compared encoded: decoded, every stray byte is the same U+FFFD.
QString heldPath(const QUrl& file)
{
    return file.path(QUrl::FullyEncoded);
}

Resolved resolve(const QList<QUrl>& urls)
{
    Resolved kept;
    QSet<QString> paths;
    LocalPath::Resolver resolver;
    for (const QUrl& url : urls) {
        // Local paths stay the system's bytes: a name that is no UTF-8 keeps naming its own file.
        const QUrl normal = url.isLocalFile() ? LocalPath::url(resolver.normal(LocalPath::of(url)))
                                              : url.adjusted(QUrl::NormalizePathSegments);
        const QString path = heldPath(normal);
        if (paths.contains(path))
            continue;
        paths.insert(path);
        kept.files.append(normal);
        kept.paths.append(path);
    }
    return kept;
}

} // namespace

Shelf& Shelf::shared()
{
    static Shelf* instance = new Shelf;
    return *instance;
}

Shelf::Shelf(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(1);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Shelf::stop);
}

Shelf::~Shelf()
{
    stop();
}

void Shelf::add(const QList<QUrl>& files)
{
    const Resolved kept = resolve(files);
    addResolved(kept.files, kept.paths);
}

void Shelf::take(const QList<QUrl>& files)
{
    static QThreadPool& queue = LastingQueue::make("quillmere.shelf");
    queue.start([files, self = QPointer<Shelf>(this), clears = clears_] {
        const Resolved kept = resolve(present(files));
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, clears, kept] {
            if (self && self->clears_ == clears)
                self->addResolved(kept.files, kept.paths);
        }, Qt::QueuedConnection);
    });
}

void Shelf::addResolved(const QList<QUrl>& files, const QStringList& paths)
{
    QList<QUrl> fresh;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (held_.contains(paths[i]))
            continue;
        held_.insert(paths[i]);
        fresh.append(files[i]);
    }
    if (fresh.isEmpty())
        return;
    withAnimation(Motion::pop, [&] {
        items_.append(fresh);
        Q_EMIT changed();
    });
}

void Shelf::remove(const QUrl& file)
{
    if (!items_.contains(file))
        return;
    held_.remove(heldPath(file));
    withAnimation(Motion::soft, [&] {
        items_.removeAll(file);
        Q_EMIT changed();
    });
}

void Shelf::clear()
{
    ++clears_;
    if (items_.isEmpty())
        return;
    held_.clear();
    withAnimation(Motion::soft, [&] {
        items_.clear();
        Q_EMIT changed();
    });
}

void Shelf::convert(const QUrl& file, const Format& format, std::function<void(std::optional<QUrl>)> done)
{
    if (running_ || !format.work)
        return;
    running_ = format.id;
    Q_EMIT changed();
    watch_ = std::make_shared<ToolWatch>();
    seenProgress_ = 0;
    lastProgress_ = Clock::now();
    watchdog_ = Scheduler::shared().every(1, [this] { watch(); });
    pool_.start([this, watch = watch_, file, work = format.work, done = std::move(done)] {
        Converted result = Converted::failed(ConvertError::write);
        try {
            const ToolWatch::Scope scope(*watch);
            result = work(file);
        } catch (...) {
            // Any failure is the absence of a result.
        }
        QMetaObject::invokeMethod(this, [this, result, done] { finished(result, done); }, Qt::QueuedConnection);
    });
}

void Shelf::watch()
{
    if (!watch_)
        return;
    if (watch_->progress() != seenProgress_) {
        seenProgress_ = watch_->progress();
        lastProgress_ = Clock::now();
    } else if (-Clock::secondsUntil(lastProgress_) >= stallSeconds) {
        watch_->stop();
    }
}

void Shelf::finished(const Converted& result, const std::function<void(std::optional<QUrl>)>& done)
{
    watchdog_.cancel();
    watch_.reset();
    running_.reset();
    Q_EMIT changed();
    if (result.ok())
        add({result.file});
    if (done)
        done(result.ok() ? std::optional<QUrl>(result.file) : std::nullopt);
}

void Shelf::stop()
{
    if (watch_)
        watch_->stop();
    pool_.waitForDone();
}

void Shelf::removeLeftovers()
{
    pool_.start([] { ScratchFolder::removeLeftovers(); });
}

QList<QUrl> Shelf::present(const QList<QUrl>& urls)
{
    QList<QUrl> there;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(there),
                 [](const QUrl& url) { return LocalPath::exists(LocalPath::of(url)); });
    return there;
}

QList<QUrl> Shelf::unique(const QList<QUrl>& urls)
{
    return resolve(urls).files;
}

qint64 Shelf::bytes(const QUrl& file)
{
    return file.isLocalFile() ? LocalPath::size(LocalPath::of(file)) : 0;
}

FileKind Shelf::kind(const QUrl& file)
{
    // A folder is no file to convert, whatever its name.
    if (file.isLocalFile() && LocalPath::isFolder(LocalPath::of(file)))
        return FileKind::none;
    return fileKind(QFileInfo(file.path()).suffix());
}

QList<Shelf::Format> Shelf::formats(const QUrl& file)
{
    using Converter::ImageType;
    const QString compress = L("Compress", "Сжать");
    switch (kind(file)) {
    case FileKind::movie:
        return {
            {compress, QLatin1String(compressSymbol), true, &Converter::shrinkVideo},
            {QStringLiteral("MP4"), QStringLiteral("film"), false, &Converter::mp4},
            {QStringLiteral("720p"), QStringLiteral("arrow.down.right.and.arrow.up.left"), false,
                [](const QUrl& url) { return Converter::compressVideo(url, 720); }},
            {QStringLiteral("GIF"), QStringLiteral("photo.stack"), false, &Converter::gif},
            {QStringLiteral("M4A"), QStringLiteral("music.note"), false, &Converter::audio},
        };
    case FileKind::audio:
        return {{QStringLiteral("M4A"), QStringLiteral("music.note"), false, &Converter::audio}};
    case FileKind::image:
        return {
            {compress, QLatin1String(compressSymbol), true, &Converter::shrinkImage},
            {QStringLiteral("PNG"), QStringLiteral("photo"), false,
                [](const QUrl& url) { return Converter::convertImage(url, ImageType::png, QStringLiteral("png")); }},
            {QStringLiteral("JPEG"), QStringLiteral("photo.fill"), false,
                [](const QUrl& url) { return Converter::convertImage(url, ImageType::jpeg, QStringLiteral("jpg")); }},
            {QStringLiteral("HEIC"), QStringLiteral("square.stack.3d.down.right"), false,
                [](const QUrl& url) { return Converter::convertImage(url, ImageType::heic, QStringLiteral("heic")); }},
            {QStringLiteral("PDF"), QStringLiteral("doc.richtext"), false,
                [](const QUrl& url) { return Converter::pdf({url}); }},
            {L("Cutout", "Без фона"), QStringLiteral("person.crop.rectangle"), false, &Converter::removeBackground},
        };
    case FileKind::none:
        break;
    }
    return {};
}
