#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A disk that fills up, for a test process: a tmpfs of `bytes` mounted over `folder`, seen by
// this process alone. It takes a mount namespace of its own (in a user namespace of its own
// where it is not root), so call it first in main, before any thread begins. False where the
// system allows none.
inline bool mountSmallDisk(const QString& folder, qint64 bytes)
{
    const auto write = [](const char* file, const QByteArray& text) {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
        return (fd < 0 || ::close(fd) == 0) && written;
    };
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray gid = QByteArray::number(::getegid());
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write("/proc/self/setgroups", "deny")
               || !write("/proc/self/uid_map", uid + ' ' + uid + " 1") || !write("/proc/self/gid_map", gid + ' ' + gid + " 1")) {
        return false;
    }
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 && QDir().mkpath(folder)
        && ::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) == 0;
}

// Fills the file system that holds `folder` to the last byte with a file `name` in it.
inline bool fillDisk(const QString& folder, const QString& name)
{
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}
