#include "Platform/LocalPath.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalPath {

QByteArray of(const QUrl& file)
{
    if (!file.isLocalFile())
        return {};
    return QByteArray::fromPercentEncoding(file.path(QUrl::FullyEncoded).toLatin1());
}

QUrl url(const QByteArray& path)
{
    // Qt's own form where it can: the desktop's thumbnail cache is keyed by that spelling.
    const QString text = QFile::decodeName(path);
    if (QFile::encodeName(text) == path)
        return QUrl::fromLocalFile(text);
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

namespace {

QByteArray absolute(const QByteArray& path)
{
    return path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
}

} // namespace

QByteArray normal(const QByteArray& path)
{
    const QByteArray absolute = LocalPath::absolute(path);
    if (char* real = ::realpath(absolute.constData(), nullptr)) {
        const QByteArray resolved(real);
        std::free(real);
        return resolved;
    }
    // Bytes as Latin-1 characters, one for one: the steps are cleaned without decoding the names.
    return QDir::cleanPath(QString::fromLatin1(absolute)).toLatin1();
}

QByteArray Resolver::normal(const QByteArray& path)
{
    const QByteArray whole = absolute(path);
    const qsizetype slash = whole.lastIndexOf('/');
    const QByteArray name = whole.mid(slash + 1);
    // An entry that is there and no link is its folder's real path and its name; anything else
    // is resolved whole.
    struct stat status {};
    if (name.isEmpty() || name == "." || name == ".." || ::lstat(whole.constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return LocalPath::normal(whole);
    const QByteArray folder = slash == 0 ? QByteArray("/") : whole.left(slash);
    auto known = folders_.constFind(folder);
    if (known == folders_.cend())
        known = folders_.insert(folder, LocalPath::normal(folder));
    return known->endsWith('/') ? QByteArray(*known + name) : QByteArray(*known + '/' + name);
}

bool faithful(const QByteArray& path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

qint64 size(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) ? qint64(status.st_size) : 0;
}

bool isFolder(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool exists(const QByteArray& path)
{
    struct stat status {};
    return !path.isEmpty() && ::lstat(path.constData(), &status) == 0;
}

QList<QByteArray> names(const QByteArray& folder)
{
    QList<QByteArray> found;
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return found;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            found.append(name);
    }
    ::closedir(listing);
    return found;
}

Reach::Reach(const QByteArray& path)
{
    if (path.isEmpty())
        return;
    if (faithful(path)) {
        path_ = QFile::decodeName(path);
        return;
    }
    // Non-blocking: a pipe under that name must not hold the caller until a writer comes.
    handle_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle_ >= 0)
        path_ = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(handle_);
}

Reach::~Reach()
{
    if (handle_ >= 0)
        ::close(handle_);
}

} // namespace LocalPath
