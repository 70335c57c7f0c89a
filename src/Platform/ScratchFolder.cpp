#include "Platform/ScratchFolder.h"

#include "Platform/DataFolder.h"
#include "Platform/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString prefix = QStringLiteral(".quillmere-");
constexpr int suffixLength = 6;
// A record is the path of its folder: no path is longer.
constexpr qint64 recordCap = 4096;

// This process as records name it: its pid and its start, which together name one process.
QString owner()
{
    static const QString name = [] {
        const std::optional<ProcessTable::Times> times = ProcessTable::times(int(::getpid()));
        return QStringLiteral("%1-%2").arg(::getpid()).arg(times ? times->start : 0);
    }();
    return name;
}

QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < suffixLength; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

// Writes `record` only when no file has its name; false when it exists or cannot be written,
// when nothing of it is left (a full disk).
bool writeNew(const QString& record, const QByteArray& text)
{
    const QByteArray path = QFile::encodeName(record);
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const bool written = ::write(file, text.constData(), size_t(text.size())) == text.size();
    if (::close(file) == 0 && written)
        return true;
    ::unlink(path.constData());
    return false;
}

// Whether `record` is the name of a record whose process has ended; false for any other name.
bool stale(const QString& record)
{
    static const QRegularExpression name(QStringLiteral("^(\\d+)-(\\d+)-[A-Za-z0-9]{%1}$").arg(suffixLength));
    const QRegularExpressionMatch match = name.match(record);
    if (!match.hasMatch())
        return false;
    const std::optional<ProcessTable::Times> times = ProcessTable::times(match.captured(1).toInt());
    // A program killed a moment ago stays a zombie until its parent collects it.
    return !times || times->exited || QString::number(times->start) != match.captured(2);
}

// The folder a record names, when it is one this program makes: a real folder of this user (no
// link), named after the record.
bool isOurs(const QByteArray& folder, const QString& record)
{
    const QByteArray name = QFile::encodeName(prefix + record.right(suffixLength));
    if (!folder.startsWith('/') || folder.mid(folder.lastIndexOf('/') + 1) != name)
        return false;
    struct stat status {};
    return ::lstat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

// Removes `path` with whatever it holds, by its bytes; links are removed, never followed.
bool removeTree(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ::unlink(path.constData()) == 0;
    bool removed = true;
    for (const QByteArray& name : LocalPath::names(path))
        removed = removeTree(path + '/' + name) && removed;
    return ::rmdir(path.constData()) == 0 && removed;
}

} // namespace

ScratchFolder::ScratchFolder(const QByteArray& parent, const QString& records)
{
    // The records live in the program's data folder, which is its owner's alone.
    const bool recorded = DataFolder::makePrivate(QFileInfo(records).absolutePath()) && DataFolder::makePrivate(records);
    const QByteArray absolute = parent.startsWith('/') ? parent : QFile::encodeName(QDir::currentPath()) + '/' + parent;
    const QByteArray base = absolute.endsWith('/') ? absolute : absolute + '/';
    // Bounded so a folder that refuses every name still ends.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix = randomSuffix();
        const QByteArray folder = base + QFile::encodeName(prefix + suffix);
        const QString record = QDir(records).filePath(owner() + QLatin1Char('-') + suffix);
        // Recorded before it is made, so that no crash leaves a folder nobody knows of.
        const bool noted = recorded && writeNew(record, folder);
        if (recorded && !noted && QFile::exists(record))
            continue;
        if (::mkdir(folder.constData(), 0700) == 0) {
            place_ = folder;
            reach_.emplace(folder);
            if (noted)
                record_ = record;
            return;
        }
        const int error = errno;
        if (noted)
            QFile::remove(record);
        if (error != EEXIST)
            return;
    }
}

ScratchFolder::~ScratchFolder()
{
    if (place_.isEmpty())
        return;
    reach_.reset();
    if (removeTree(place_) && !record_.isEmpty())
        QFile::remove(record_);
}

QString ScratchFolder::filePath(const QString& name) const { return QDir(path()).filePath(name); }

int ScratchFolder::removeLeftovers(const QString& records)
{
    int removed = 0;
    const QStringList names = QDir(records).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!stale(name))
            continue;
        QFile record(QDir(records).filePath(name));
        if (!record.open(QIODevice::ReadOnly))
            continue;
        const QByteArray folder = record.read(recordCap);
        record.close();
        if (isOurs(folder, name)) {
            if (!removeTree(folder))
                continue;
            ++removed;
        }
        record.remove();
    }
    return removed;
}

QString ScratchFolder::defaultRecords()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillmere/scratch");
}
