/*
 * Turns local files into small images and hands them to the callers that asked. A request waits
 * under its URL's string while a pool thread runs make; the result is posted back to this object's
 * thread, where finished stores it and answers the waiters. The cache, use list, pending table and
 * counters have no lock, so cached, request and finished must run on that one thread.
 */
#include "Kit/Thumbnails.h"

#include "Model/FileKind.h"
#include "Platform/HeifImage.h"
#include "Platform/LocalPath.h"
#include "Platform/MediaInput.h"
#include "Platform/PdfPages.h"
#include "Platform/ToolChild.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// Only shrinks: 480 × 320 becomes 240 × 160, while a smaller or null image passes unchanged.
QImage fitted(QImage image)
{
    if (!image.isNull() && std::max(image.width(), image.height()) > Thumbnails::side)
        image = image.scaled(Thumbnails::side, Thumbnails::side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The desktop's shared thumbnail of the file, when one was made since the file last changed.
QImage fromDesktopCache(const QByteArray& path, qint64 modified)
{
    // The shared cache names a thumbnail by the MD5 of the encoded URI, so the same path escaped
    // differently would miss.
    const QByteArray uri = LocalPath::url(path).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
    const QDir root(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails");
    for (const char* folder : {"large", "x-large", "xx-large", "normal"}) {
        // The image's own text map: the reader's splits keys at the first colon, and these have two.
        const QImage image(root.filePath(QLatin1String(folder) + QLatin1Char('/') + name), "png");
        // A missing time converts to 0, so such a thumbnail matches only a file whose own time is
        // 0.
        if (!image.isNull() && image.text(QStringLiteral("Thumb::MTime")).toLongLong() == modified)
            return fitted(image);
    }
    return {};
}

// Decoded at about the thumbnail's size (JPEG scales while decoding), so a large photo stays cheap.
QImage scaledRead(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // A 4000 × 3000 photo is read at 240 × 180. When the format reports no size, it is decoded
    // whole and fitted shrinks it.
    if (full.isValid() && std::max(full.width(), full.height()) > Thumbnails::side)
        reader.setScaledSize(full.scaled(Thumbnails::side, Thumbnails::side, Qt::KeepAspectRatio));
    return fitted(reader.read());
}

QImage frame(const QString& path, bool cover)
{
    const auto attempt = [&](bool skipIntro) {
        QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-v"),
            QStringLiteral("error")};
        arguments << MediaInput::options();
        // A second in, past a black first frame; a clip shorter than that gives nothing there.
        if (skipIntro)
            arguments << QStringLiteral("-ss") << QStringLiteral("1");
        // The seek must stand before -i to apply to the input. 0:v:0 counts attached pictures,
        // which is how a cover is reached; 0:V:0 leaves them out, so a movie gives a real frame.
        arguments << QStringLiteral("-i") << QStringLiteral("file:") + path << QStringLiteral("-map")
                  << (cover ? QStringLiteral("0:v:0") : QStringLiteral("0:V:0")) << QStringLiteral("-frames:v")
                  << QStringLiteral("1") << QStringLiteral("-vf")
                  << QStringLiteral("scale=w='min(%1,iw)':h='min(%1,ih)':force_original_aspect_ratio=decrease")
                         .arg(Thumbnails::side)
                  << QStringLiteral("-f") << QStringLiteral("image2pipe") << QStringLiteral("-c:v")
                  << QStringLiteral("png") << QStringLiteral("pipe:1");
        const ToolChild::Result result = ToolChild::run(QStringLiteral("ffmpeg"), arguments, 20);
        return result.ok ? QImage::fromData(result.out, "png") : QImage();
    };
    QImage image = cover ? QImage() : attempt(true);
    // A failed run also gives a null image, so a movie can cost two runs and a cover one.
    if (image.isNull())
        image = attempt(false);
    return fitted(image);
}

} // namespace

Thumbnails& Thumbnails::shared()
{
    // Never deleted, so its destructor does not run at exit. The thread of the first call becomes
    // the one results are delivered on.
    static Thumbnails* instance = new Thumbnails;
    return *instance;
}

Thumbnails::Thumbnails(qint64 pixelBudget, QObject* parent) : QObject(parent), budget_(pixelBudget)
{
    pool_.setMaxThreadCount(2);
}

Thumbnails::~Thumbnails()
{
    // Running jobs still use this object, so they must end first; results they have queued are
    // dropped with it.
    pool_.waitForDone();
}

QImage Thumbnails::make(const QString& path)
{
    // The desktop cache is looked up by a full URI, so a relative path is made absolute first.
    return make(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
}

QImage Thumbnails::make(const QByteArray& bytes)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes and the time compared below
    // is its target's.
    if (::stat(bytes.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const QImage shared = fromDesktopCache(bytes, qint64(status.st_mtime));
    if (!shared.isNull())
        return shared;
    // Read through a path that reaches the file whatever its name; its kind comes from the name.
    const LocalPath::Reach reach(bytes);
    const QString path = reach.path();
    if (path.isEmpty())
        return {};
    const QString extension = QFileInfo(QFile::decodeName(bytes)).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return PdfPages::firstPage(path, side);
    switch (fileKind(extension)) {
    case FileKind::image:
        return HeifImage::handles(extension) ? HeifImage::read(path, side) : scaledRead(path);
    case FileKind::movie:
        return frame(path, false);
    case FileKind::audio:
        return frame(path, true);
    case FileKind::none:
        break;
    }
    return {};
}

QImage Thumbnails::cached(const QUrl& file)
{
    const auto found = cache_.find(file.toString());
    if (found == cache_.end())
        return {};
    // splice moves the node without invalidating the iterator kept in the entry.
    uses_.splice(uses_.begin(), uses_, found->use);
    return found->image;
}

void Thumbnails::request(const QUrl& file, QObject* context, std::function<void(const QImage&)> done)
{
    const QString key = file.toString();
    auto& waiters = pending_[key];
    waiters.append({context, std::move(done)});
    // A second waiter means a job is already under way. The cache is not consulted here, so
    // requesting a cached file makes it again.
    if (waiters.size() > 1)
        return;
    ++jobs_;
    // By the path's bytes: as text, a name that is no UTF-8 would name another file.
    pool_.start([this, key, path = LocalPath::of(file)] {
        // An empty path still posts a null image, so the waiters are answered and the key is
        // released.
        const QImage image = path.isEmpty() ? QImage() : make(path);
        QMetaObject::invokeMethod(this, [this, key, image] { finished(key, image); }, Qt::QueuedConnection);
    });
}

void Thumbnails::finished(const QString& key, const QImage& image)
{
    if (!image.isNull()) {
        if (const auto old = cache_.find(key); old != cache_.end()) {
            // The replaced image's pixels come off first, or the total would drift upwards with
            // each remake.
            pixels_ -= qint64(old->image.width()) * old->image.height();
            uses_.erase(old->use);
            cache_.erase(old);
        }
        uses_.push_front(key);
        cache_.insert(key, {image, uses_.begin()});
        pixels_ += qint64(image.width()) * image.height();
        // With a budget of 100,000, two 240 × 240 images total 115,200, so the older goes. The
        // newest stays even if it alone exceeds the budget.
        while (pixels_ > budget_ && uses_.size() > 1) {
            const auto last = cache_.find(uses_.back());
            pixels_ -= qint64(last->image.width()) * last->image.height();
            cache_.erase(last);
            uses_.pop_back();
        }
    }
    // take empties the key before the callbacks run, so one that requests the same file again
    // starts a new job.
    for (const Waiter& waiter : pending_.take(key))
        if (waiter.context)
            waiter.done(image);
}
