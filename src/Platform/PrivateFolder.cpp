/*
 * Opens a private folder step by step through descriptors and writes files relative to the last
 * one. Each check is made on the folder already open, so swapping a path afterwards cannot change
 * what was checked. The one-argument `open` picks or makes a root and passes it to the other,
 * which checks the root and then the child through `privateChild`. The resulting object owns the
 * child's descriptor until it is destroyed or moved from.
 */
#include "Platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// Opens (making it when missing) the folder `name` inside the open folder `parent`, and keeps
// it only when it is a real folder of this user that nobody else may enter.
int privateChild(int parent, const QByteArray& name)
{
    // An existing entry is no failure here, as the checks below decide whether it can be used.
    if (mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int folder = openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    struct stat info;
    if (fstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 0077) != 0) {
        close(folder);
        return -1;
    }
    return folder;
}

int openFolder(const QString& path, int flags = 0)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

} // namespace

std::optional<PrivateFolder> PrivateFolder::open(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A runtime folder that fails any check is passed over, and the temporary folder is tried
    // next.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        if (auto folder = open(runtime, name))
            return folder;
    }
    const QString root = QStringLiteral("quillmere-%1").arg(geteuid());
    const int temp = openFolder(QDir::tempPath());
    if (temp < 0)
        return std::nullopt;
    const int folder = privateChild(temp, QFile::encodeName(root));
    close(temp);
    if (folder < 0)
        return std::nullopt;
    // The root is made and checked by now; the call below opens it again by path and repeats the
    // checks.
    close(folder);
    return open(QDir(QDir::tempPath()).filePath(root), name);
}

std::optional<PrivateFolder> PrivateFolder::open(const QString& root, const QString& name)
{
    const int parent = openFolder(root, O_NOFOLLOW);
    if (parent < 0)
        return std::nullopt;
    struct stat info;
    const bool own = fstat(parent, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 0077) == 0;
    const int folder = own ? privateChild(parent, QFile::encodeName(name)) : -1;
    close(parent);
    if (folder < 0)
        return std::nullopt;
    return PrivateFolder(folder, QDir(root).filePath(name));
}

// The source is left with -1, so only one of the two objects closes the descriptor.
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_))
{
}

PrivateFolder::~PrivateFolder()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

bool PrivateFolder::write(const QString& name, const QByteArray& data, qint64 zeros) const
{
    const QByteArray entry = QFile::encodeName(name);
    if (entry.isEmpty() || entry.contains('/') || entry == "." || entry == "..")
        return false;
    // Removes a link itself, not its target. A missing entry is fine, but a folder makes this
    // fail, and the write with it.
    if (unlinkat(descriptor_, entry.constData(), 0) != 0 && errno != ENOENT)
        return false;
    // O_EXCL refuses an entry that reappeared since the removal, so the file written is always a
    // new one.
    const int file = openat(descriptor_, entry.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < data.size();) {
        const ssize_t written = ::write(file, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // A write may take only part of the data, so the loop goes on from `done`; zero or an
        // error ends it.
        ok = written > 0;
        done += written;
    }
    // The zeros are a hole at the end: the file reads as zeros without their being written.
    if (ok && zeros > 0)
        ok = ftruncate(file, off_t(data.size() + zeros)) == 0;
    // `close` stands first so that it runs even after a failed write; its own error counts as a
    // failure too.
    return close(file) == 0 && ok;
}
