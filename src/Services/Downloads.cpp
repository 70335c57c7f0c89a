#include "Services/Downloads.h"

#include "Model/AppLanguage.h"
#include "Model/FileName.h"
#include "Platform/LocalPath.h"
#include "Services/Activity.h"
#include "Services/ByteCount.h"
#include "Services/FolderLook.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Lower-case, as the download extensions are written; empty for a name without one.
QByteArray extensionOf(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QByteArray() : name.mid(dot + 1).toLower();
}

} // namespace

Downloads& Downloads::shared()
{
    static Downloads* instance = [] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        return new Downloads(folder.isEmpty() ? std::nullopt : std::optional(folder), Activity::shared());
    }();
    return *instance;
}

Downloads::Downloads(std::optional<QString> folder, Activity& activity, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), activity_(activity)
{
    worker_.setMaxThreadCount(1);
}

Downloads::~Downloads()
{
    worker_.waitForDone();
}

const QSet<QByteArray>& Downloads::partial()
{
    static const QSet<QByteArray> extensions{"crdownload", "download", "part", "partial", "tmp", "opdownload"};
    return extensions;
}

void Downloads::start()
{
    if (source_ || !folder_)
        return;
    source_ = std::make_unique<QFileSystemWatcher>();
    if (!watchFolder()) {
        source_.reset();
        return;
    }
    baseline_ = true;
    connect(source_.get(), &QFileSystemWatcher::directoryChanged, this, &Downloads::changed);
    ask(baseline);
}

bool Downloads::watchFolder()
{
    const QStringList watched = source_->directories();
    if (!watched.isEmpty())
        source_->removePaths(watched);
    const QFileInfo folder(*folder_);
    waiting_ = !folder.isDir();
    return source_->addPath(waiting_ ? folder.absolutePath() : *folder_);
}

void Downloads::stop()
{
    source_.reset();
    poll_.cancel();
    going_.clear();
    held_.clear();
    holdBeat_.cancel();
    asked_ = 0;
    baseline_ = false;
    ++watch_;
}

void Downloads::ask(unsigned why)
{
    asked_ |= why;
    if (!looking_)
        takeLook();
}

void Downloads::takeLook()
{
    looking_ = true;
    const unsigned why = std::exchange(asked_, 0u);
    const QByteArray folder = QFile::encodeName(*folder_);
    worker_.start([this, folder, why, watch = watch_] {
        const FolderLook look = FolderLook::of(folder, [](const QByteArray& name) { return !stem(name).isEmpty(); });
        QMetaObject::invokeMethod(this, [this, look, why, watch] {
            looking_ = false;
            if (watch == watch_)
                looked(look, why);
            if (asked_ != 0)
                takeLook();
        }, Qt::QueuedConnection);
    });
}

void Downloads::changed()
{
    if (!folder_ || !source_)
        return;
    // Waiting for the folder, or it went away: once it is there again, all it holds is new.
    if (waiting_ || !source_->directories().contains(*folder_)) {
        known_.clear();
        if (!watchFolder() || waiting_)
            return;
    }
    ask(event);
}

void Downloads::looked(const FolderLook& look, unsigned why)
{
    const QSet<QByteArray> now = look.names();
    if (why & baseline) {
        baseline_ = false;
        known_ = now;
        return;
    }
    // Until the folder is there again, what is left of it is of no interest.
    if (waiting_)
        return;
    const QSet<QByteArray> added = now - known_;
    const QSet<QByteArray> gone = known_ - now;
    known_ = now;
    finishedOver(look, gone, added);
    bool started = false;
    for (const QByteArray& name : added) {
        if (name.startsWith('.'))
            continue;
        const QByteArray extension = extensionOf(name);
        if (partial().contains(extension)) {
            if (extension == "tmp")
                continue;
            going_.insert(name);
            started = true;
            continue;
        }
        // A browser may make the final entry empty beside the partial one, to rename that over it.
        if (beingWritten(name, now))
            continue;
        // It may also make it before the partial one: an empty file is no download until it fills.
        if (look.size(name) == 0 && !look.isFolder(name))
            hold(name);
        else
            finish(name);
    }
    settle(look, now);
    if (started && !poll_.pending())
        poll_ = Scheduler::shared().every(0.6, [this] { ask(poll); });
    if (started || (why & poll))
        report(look);
    // After the progress: a look that answers a poll too still shows what finished, and the
    // next poll brings the other downloads back.
    for (const QByteArray& name : std::exchange(finished_, {}))
        announce(look, name);
}

void Downloads::finishedOver(const FolderLook& look, const QSet<QByteArray>& gone, const QSet<QByteArray>& added)
{
    // A placeholder still empty when its partial entry goes is a cancelled download.
    for (const QByteArray& name : gone) {
        const QByteArray finished = stem(name);
        if (!finished.isEmpty() && !added.contains(finished) && look.size(finished) > 0)
            finish(finished);
    }
}

void Downloads::hold(const QByteArray& name)
{
    held_.insert(name, int(holdSeconds / holdBeat));
    if (holdBeat_.pending())
        return;
    // The wait is counted on the beat itself, so looks that answer several beats at once do
    // not stretch it.
    holdBeat_ = Scheduler::shared().every(holdBeat, [this] {
        for (int& beats : held_)
            --beats;
        ask(beat);
    });
}

void Downloads::settle(const FolderLook& look, const QSet<QByteArray>& now)
{
    for (auto entry = held_.begin(); entry != held_.end();) {
        const QByteArray& name = entry.key();
        // While its partial entry is there, the download ends by a rename over it.
        const bool filled = !beingWritten(name, now) && look.size(name) > 0;
        if (filled)
            finished_.append(name);
        if (filled || !now.contains(name) || entry.value() <= 0)
            entry = held_.erase(entry);
        else
            ++entry;
    }
    if (held_.isEmpty())
        holdBeat_.cancel();
}

void Downloads::finish(const QByteArray& name)
{
    held_.remove(name);
    finished_.append(name);
}

void Downloads::announce(const FolderLook& look, const QByteArray& name)
{
    prune(look);
    if (look.size(name) >= 0 && !look.isFolder(name))
        activity_.show(L("Download finished", "Загрузка завершена"), shownFileName(name),
                       LocalPath::url(QFile::encodeName(*folder_) + '/' + name), false, QString(), QString(), 5.5);
}

QByteArray Downloads::stem(const QByteArray& name)
{
    const QByteArray extension = extensionOf(name);
    if (name.startsWith('.') || extension == "tmp" || !partial().contains(extension))
        return {};
    return name.chopped(extension.size() + 1);
}

bool Downloads::beingWritten(const QByteArray& name, const QSet<QByteArray>& now)
{
    return std::any_of(now.begin(), now.end(), [&](const QByteArray& other) { return stem(other) == name; });
}

void Downloads::prune(const FolderLook& look)
{
    for (auto name = going_.begin(); name != going_.end();)
        name = look.size(*name) == -1 ? going_.erase(name) : std::next(name);
    if (going_.isEmpty())
        poll_.cancel();
}

void Downloads::report(const FolderLook& look)
{
    prune(look);
    if (going_.isEmpty()) {
        activity_.endLoading();
        return;
    }
    qint64 total = 0;
    for (const QByteArray& name : std::as_const(going_))
        total += std::max<qint64>(look.size(name), 0);
    const QString title = going_.size() == 1
                              ? L("Downloading a file", "Загружается файл")
                              : L("Downloading files: ", "Загружаются файлы: ") + QString::number(going_.size());
    activity_.showLoading(title, L("Received", "Получено") + ' ' + byteCountText(total));
}
