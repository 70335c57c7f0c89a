#include "Services/Downloads.h"

#include "Model/AppLanguage.h"
#include "Services/Activity.h"
#include "Services/ByteCount.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QUrl>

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
    auto source = std::make_unique<QFileSystemWatcher>();
    if (!source->addPath(*folder_))
        return;
    known_ = names();
    connect(source.get(), &QFileSystemWatcher::directoryChanged, this, &Downloads::changed);
    source_ = std::move(source);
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
    if (!folder_)
        return;
    const QSet<QString> now = names();
    const QSet<QString> added = now - known_;
    known_ = now;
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
        prune();
        const QFileInfo entry(QDir(*folder_).filePath(name));
        if (entry.exists() && !entry.isDir())
            activity_.show(L("Download finished", "Загрузка завершена"), name, QUrl::fromLocalFile(entry.filePath()),
                           false, QString(), QString(), 5.5);
    }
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
