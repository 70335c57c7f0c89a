#include "Services/Downloads.h"

#include "Model/AppLanguage.h"
#include "Model/FileName.h"
#include "Platform/FolderWatch.h"
#include "Platform/LocalPath.h"
#include "Services/Activity.h"
#include "Services/ByteCount.h"
#include "Services/FolderLook.h"

#include <QFile>
#include <QFileInfo>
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
    source_ = std::make_unique<FolderWatch>();
    if (!watchFolder()) {
        source_.reset();
        return;
    }
    baseline_ = true;
    connect(source_.get(), &FolderWatch::changed, this, &Downloads::changed);
    connect(source_.get(), &FolderWatch::came, this, [this](const QByteArray& name, bool made) {
        if (made)
            movedIn_.remove(name);
        else if (!waiting_)
            movedIn_.insert(name);
    });
    connect(source_.get(), &FolderWatch::went, this, [this](const QByteArray& name) {
        movedIn_.remove(name);
        closed_.remove(name);
    });
    connect(source_.get(), &FolderWatch::written, this, [this](const QByteArray& name) {
        if (!waiting_)
            closed_.insert(name, taken_);
    });
    ask(baseline);
}

bool Downloads::watchFolder()
{
    const QFileInfo folder(*folder_);
    waiting_ = !folder.isDir();
    return source_->watch(waiting_ ? folder.absolutePath() : *folder_);
}

void Downloads::stop()
{
    source_.reset();
    poll_.cancel();
    going_.clear();
    writing_.clear();
    beat_.cancel();
    movedIn_.clear();
    closed_.clear();
    found_ = false;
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
    worker_.start([this, folder, why, watch = watch_, number = ++taken_] {
        const FolderLook look = FolderLook::of(folder, [](const QByteArray& name) { return !stem(name).isEmpty(); });
        QMetaObject::invokeMethod(this, [this, look, why, watch, number] {
            if (watch == watch_)
                looked(look, why, number);
            looking_ = false;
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
    if (waiting_ || source_->folder() != *folder_) {
        known_.clear();
        if (!watchFolder() || waiting_)
            return;
        // What the folder holds came with it, not seen being written.
        found_ = true;
    }
    ask(event);
}

void Downloads::looked(const FolderLook& look, unsigned why, quint64 number)
{
    // What the kernel told meanwhile says how the entries this look found came.
    source_->takeReports();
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
    if (std::exchange(found_, false))
        movedIn_.unite(added);
    finishedOver(look, gone, added);
    bool started = false;
    for (const QByteArray& name : added) {
        const bool whole = movedIn_.remove(name);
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
        if (look.isFolder(name)) {
            finish(name);
        } else if (whole) {
            // Written elsewhere. Empty, it may be a placeholder a browser made before its partial one.
            if (look.size(name) > 0)
                finish(name);
            else
                follow(name, {0, 0, true});
        } else {
            follow(name, {look.size(name), 0, false});
        }
    }
    settle(look, now, number);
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

void Downloads::follow(const QByteArray& name, const Writing& writing)
{
    writing_.insert(name, writing);
    if (beat_.pending())
        return;
    // The waits are counted on the beat itself, so looks that answer several beats at once do
    // not stretch them.
    beat_ = Scheduler::shared().every(beat, [this] {
        for (Writing& each : writing_)
            ++each.still;
        ask(beating);
    });
}

void Downloads::settle(const FolderLook& look, const QSet<QByteArray>& now, quint64 number)
{
    for (auto entry = writing_.begin(); entry != writing_.end();) {
        const QByteArray& name = entry.key();
        Writing& writing = entry.value();
        if (!now.contains(name)) {
            entry = writing_.erase(entry);
            continue;
        }
        const qint64 size = look.size(name);
        // Changed after it was closed: written again, and open again.
        if (size != writing.size)
            writing = {size, 0, false};
        // Only a look taken after the close sees what was written.
        if (const auto close = closed_.constFind(name); close != closed_.cend() && *close < number) {
            closed_.erase(close);
            writing.closed = true;
            writing.still = 0;
        }
        const bool over = writing.closed || writing.still >= int(quietSeconds / beat);
        // While its partial entry is there, the download ends by a rename over it.
        const bool done = over && size > 0 && !beingWritten(name, now);
        const bool empty = size == 0 && writing.closed && writing.still >= int(holdSeconds / beat);
        if (done)
            finished_.append(name);
        if (done || empty)
            entry = writing_.erase(entry);
        else
            ++entry;
    }
    // Closes of entries that are no new files are of no interest.
    for (auto close = closed_.begin(); close != closed_.end();)
        close = *close < number && now.contains(close.key()) ? closed_.erase(close) : std::next(close);
    if (writing_.isEmpty())
        beat_.cancel();
}

void Downloads::finish(const QByteArray& name)
{
    writing_.remove(name);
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
