#include "Platform/LocalPath.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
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
    if (faithful(path))
        return QUrl::fromLocalFile(QFile::decodeName(path));
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray normal(const QByteArray& path)
{
    const QByteArray absolute = path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    if (char* real = ::realpath(absolute.constData(), nullptr)) {
        const QByteArray resolved(real);
        std::free(real);
        return resolved;
    }
    // Bytes as Latin-1 characters, one for one: the steps are cleaned without decoding the names.
    return QDir::cleanPath(QString::fromLatin1(absolute)).toLatin1();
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
