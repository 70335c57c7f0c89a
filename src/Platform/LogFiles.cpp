#include "Platform/LogFiles.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deep enough for any log layout, and a guard against folders that loop.
constexpr int maxDepth = 32;

void walk(int folder, const QByteArray& path, const QByteArray& suffix, int depth, std::vector<LogFiles::Entry>& found)
{
    DIR* dir = fdopendir(folder);
    if (!dir) {
        close(folder);
        return;
    }
    while (const dirent* item = readdir(dir)) {
        const char* name = item->d_name;
        if (name[0] == '.')
            continue;
        const size_t length = std::strlen(name);
        QByteArray child = path;
        child += '/';
        child.append(name, qsizetype(length));
        if (item->d_type == DT_DIR || item->d_type == DT_UNKNOWN) {
            struct stat own;
            if (fstatat(dirfd(dir), name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(own.st_mode)) {
                if (depth < maxDepth) {
                    const int inner = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
                    if (inner >= 0)
                        walk(inner, child, suffix, depth + 1, found);
                }
                continue;
            }
        }
        if (length <= size_t(suffix.size()) || std::memcmp(name + length - suffix.size(), suffix.data(), suffix.size()) != 0)
            continue;
        struct stat info;
        if (fstatat(dirfd(dir), name, &info, 0) != 0 || !S_ISREG(info.st_mode))
            continue;
        found.push_back({child, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
    closedir(dir);
}

} // namespace

std::vector<LogFiles::Entry> LogFiles::list(const QByteArray& root, const char* extension)
{
    std::vector<Entry> found;
    const int folder = open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
        walk(folder, root, QByteArray(".").append(extension), 0, found);
    return found;
}

std::optional<LogFiles::Piece> LogFiles::read(const Entry& entry, qint64 offset)
{
    const int fd = open(entry.path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || quint64(info.st_dev) != entry.device
        || quint64(info.st_ino) != entry.inode) {
        close(fd);
        return std::nullopt;
    }
    Piece piece;
    const qint64 size = info.st_size;
    if (offset < size) {
        piece.bytes.resize(size - offset);
        qint64 done = 0;
        while (done < size - offset) {
            const ssize_t got = pread(fd, piece.bytes.data() + done, size_t(size - offset - done), offset + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        piece.bytes.truncate(done);
    }
    piece.end = offset + piece.bytes.size();
    close(fd);
    return piece;
}
