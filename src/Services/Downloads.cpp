#include "Services/Downloads.h"

#include "Model/AppLanguage.h"
#include "Model/FileName.h"
#include "Services/Activity.h"
#include "Services/ByteCount.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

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
}

Downloads::~Downloads() = default;

const QSet<QString>& Downloads::partial()
{
    static const QSet<QString> extensions{"crdownload", "download", "part", "partial", "tmp", "opdownload"};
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
    known_ = names();
    connect(source_.get(), &QFileSystemWatcher::directoryChanged, this, &Downloads::changed);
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
}

QSet<QString> Downloads::names() const
{
    if (!folder_)
        return {};
    const QStringList list = QDir(*folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(list.begin(), list.end());
}

qint64 Downloads::size(const QString& name) const
{
    if (!folder_)
        return 0;
    const QFileInfo entry(QDir(*folder_).filePath(name));
    if (!entry.exists() && !entry.isSymLink())
        return -1;
    if (!entry.isDir())
        return std::max<qint64>(entry.size(), 0);
    // A browser that downloads a package writes into a folder of that name.
    qint64 total = 0;
    const auto files = QDir(entry.filePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        total += std::max<qint64>(file.size(), 0);
    return total;
}

void Downloads::prune()
{
    for (auto name = going_.begin(); name != going_.end();)
        name = size(*name) == -1 ? going_.erase(name) : std::next(name);
    if (going_.isEmpty())
        poll_.cancel();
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
    const QSet<QString> now = names();
    const QSet<QString> added = now - known_;
    const QSet<QString> gone = known_ - now;
    known_ = now;
    finishedOver(gone, now, added);
    for (const QString& name : added) {
        if (name.startsWith('.'))
            continue;
        const QString extension = QFileInfo(name).suffix().toLower();
        if (partial().contains(extension)) {
            if (extension == QLatin1String("tmp"))
                continue;
            going_.insert(name);
            if (!poll_.pending())
                poll_ = Scheduler::shared().every(0.6, [this] { report(); });
            report();
            continue;
        }
        // A browser may make the final entry empty beside the partial one, to rename that over it.
        const bool placeholder = std::any_of(now.begin(), now.end(), [&](const QString& other) {
            return stem(other) == name;
        });
        if (!placeholder)
            announce(name);
    }
}

void Downloads::finishedOver(const QSet<QString>& gone, const QSet<QString>& now, const QSet<QString>& added)
{
    // A placeholder still empty when its partial entry goes is a cancelled download.
    for (const QString& name : gone) {
        const QString finished = stem(name);
        if (!finished.isEmpty() && now.contains(finished) && !added.contains(finished)
            && QFileInfo(QDir(*folder_).filePath(finished)).size() > 0)
            announce(finished);
    }
}

void Downloads::announce(const QString& name)
{
    prune();
    const QFileInfo entry(QDir(*folder_).filePath(name));
    if (entry.exists() && !entry.isDir())
        activity_.show(L("Download finished", "Загрузка завершена"), shownFileName(QFile::encodeName(name)),
                       QUrl::fromLocalFile(entry.filePath()), false, QString(), QString(), 5.5);
}

QString Downloads::stem(const QString& name)
{
    const QString extension = QFileInfo(name).suffix().toLower();
    if (name.startsWith('.') || extension == QLatin1String("tmp") || !partial().contains(extension))
        return {};
    return name.chopped(extension.size() + 1);
}

void Downloads::report()
{
    prune();
    if (going_.isEmpty()) {
        activity_.endLoading();
        return;
    }
    qint64 total = 0;
    for (const QString& name : std::as_const(going_))
        total += std::max<qint64>(size(name), 0);
    const QString title = going_.size() == 1
                              ? L("Downloading a file", "Загружается файл")
                              : L("Downloading files: ", "Загружаются файлы: ") + QString::number(going_.size());
    activity_.showLoading(title, L("Received", "Получено") + ' ' + byteCountText(total));
}
