#include "Platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray temporaryMark = ".new-";

// The file a chain of links ends at, as the user who links a dotfile means it; a chain too long
// (a loop) is the link itself, which is then replaced.
QString target(const QString& path)
{
    QFileInfo file(path);
    for (int hop = 0; hop < 40 && file.isSymLink(); ++hop)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    if (permissions & QFileDevice::ReadOwner)
        mode |= S_IRUSR;
    if (permissions & QFileDevice::WriteOwner)
        mode |= S_IWUSR;
    if (permissions & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (permissions & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (permissions & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (permissions & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    return mode;
}

// A short write is no error to the system: the rest is asked for again until the system refuses.
bool writeAll(int file, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(file, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace

bool WholeFile::write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    const QByteArray destination = QFile::encodeName(target(path));
    QByteArray temporary;
    int file = -1;
    // Bounded so a folder that refuses every name still ends.
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
        temporary = destination + temporaryMark + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        file = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modeOf(permissions));
        if (file < 0 && errno != EEXIST)
            return false;
    }
    if (file < 0)
        return false;
    // Held until the file is closed, or the program ends however it ends.
    ::flock(file, LOCK_EX);
    // Renamed before it is closed, so the lock lasts until the file has its name.
    const bool whole = writeAll(file, bytes) && ::fsync(file) == 0
        && ::rename(temporary.constData(), destination.constData()) == 0;
    if (!whole)
        ::unlink(temporary.constData());
    ::close(file);
    return whole;
}

int WholeFile::removeLeftovers(const QString& path)
{
    const QFileInfo destination(target(path));
    const QString prefix = destination.fileName() + QString::fromLatin1(temporaryMark);
    QDir folder = destination.dir();
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix))
            continue;
        const QByteArray leftover = QFile::encodeName(folder.filePath(name));
        const int file = ::open(leftover.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            continue;
        struct stat status = {};
        // Unlinked while locked, so no write is under way in it. (One that has made its file but not
        // yet locked it, a moment's work, then fails at the rename, as on a full disk, and is tried
        // again.)
        if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && ::flock(file, LOCK_EX | LOCK_NB) == 0
            && ::unlink(leftover.constData()) == 0)
            ++removed;
        ::close(file);
    }
    return removed;
}
