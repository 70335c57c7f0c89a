/*
 * Finds log files by their suffix and reads their lines on from where the last reading stopped.
 * One recursive walk serves both the plain listing and `Tree`; `Tree` also hands it an inotify
 * channel, so that later listings can be brought up to date from kernel reports. `listing_`,
 * `index_` and `linked_` must agree with each other: a full walk rebuilds them together, and
 * single files go through `look`. `Lines` takes an entry, checks that its path still leads to the
 * same file, and reads on through one reused buffer.
 */
#include "Platform/LogFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deep enough for any log layout, and a guard against folders that loop.
constexpr int maxDepth = 32;

// What a change report of a folder can say about its files and folders.
constexpr uint32_t reported = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

struct Walk {
    QByteArray suffix;
    std::vector<LogFiles::Entry>& found;
    // With a kernel report channel: every folder entered is watched first, so no change made
    // while it is read goes unseen.
    int notices = -1;
    QHash<int, QByteArray>* folders = nullptr;
    QSet<QByteArray>* linked = nullptr;
    bool complete = true;
};

// The name must be longer than the suffix: for ".log", "a.log" matches (5 > 4) and ".log" alone
// does not. The same test keeps the comparison from starting before the name.
bool named(const char* name, size_t length, const QByteArray& suffix)
{
    return length > size_t(suffix.size()) && std::memcmp(name + length - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// The flag 0 lets fstatat follow links, so a link gives its target's device, inode, size and time
// under the link's own path; a dangling one gives nothing.
std::optional<LogFiles::Entry> regularFile(int folder, const char* name, const QByteArray& path)
{
    struct stat info;
    if (fstatat(folder, name, &info, 0) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return LogFiles::Entry{path, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Takes over `folder`: closedir closes it, or close when no stream could be made from it.
void walk(int folder, const QByteArray& path, int depth, Walk& walk)
{
    if (walk.notices >= 0) {
        const int watch = inotify_add_watch(walk.notices, path.constData(), reported | IN_ONLYDIR | IN_DONT_FOLLOW);
        if (watch < 0)
            walk.complete = false;
        else
            walk.folders->insert(watch, path);
    }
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
        bool link = item->d_type == DT_LNK;
        // Some file systems report no type, so DT_UNKNOWN is settled by a look that does not
        // follow links.
        if (item->d_type == DT_DIR || item->d_type == DT_UNKNOWN) {
            struct stat own;
            if (fstatat(dirfd(dir), name, &own, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISDIR(own.st_mode)) {
                    if (depth < maxDepth) {
                        // O_NOFOLLOW refuses a folder that was swapped for a link since the look
                        // above.
                        const int inner = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
                        if (inner >= 0)
                            ::walk(inner, child, depth + 1, walk);
                    }
                    continue;
                }
                link = S_ISLNK(own.st_mode);
            }
        }
        if (!named(name, length, walk.suffix))
            continue;
        if (const auto entry = regularFile(dirfd(dir), name, child)) {
            walk.found.push_back(*entry);
            if (link && walk.linked)
                walk.linked->insert(child);
        }
    }
    closedir(dir);
}

} // namespace

std::vector<LogFiles::Entry> LogFiles::list(const QByteArray& root, const char* extension)
{
    std::vector<Entry> found;
    Walk context{QByteArray(".").append(extension), found};
    const int folder = open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
        walk(folder, root, 0, context);
    return found;
}

LogFiles::Tree::Tree(const QByteArray& root, const char* extension) : root_(root), suffix_(QByteArray(".").append(extension))
{
}

LogFiles::Tree::~Tree()
{
    if (notices_ >= 0)
        close(notices_);
}

void LogFiles::Tree::walk()
{
    // A fresh channel: reports about the old watches are of no use any more.
    if (notices_ >= 0)
        close(notices_);
    notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    folders_.clear();
    linked_.clear();
    listing_.clear();
    index_.clear();
    rootDevice_ = rootInode_ = 0;
    Walk context{suffix_, listing_, notices_, &folders_, &linked_};
    const int folder = open(root_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat own;
    // The identity comes from the open descriptor, so it is that of the very folder walked;
    // `takeReports` later compares it with what the path leads to.
    if (folder >= 0 && fstat(folder, &own) == 0) {
        rootDevice_ = quint64(own.st_dev);
        rootInode_ = quint64(own.st_ino);
        ::walk(folder, root_, 0, context);
    } else if (folder >= 0) {
        close(folder);
    }
    // Without every folder watched (or without a root to watch) the next listing walks again.
    if (notices_ >= 0 && (!context.complete || rootInode_ == 0)) {
        close(notices_);
        // With -1 here `takeReports` answers false at once, which brings the next walk.
        notices_ = -1;
    }
    for (size_t i = 0; i < listing_.size(); ++i)
        index_.insert(listing_[i].path, i);
}

// Gathers the names first and looks at the files after, so many writes to one log cost one look. A
// false answer may leave reports unread; `walk` then drops the channel and rebuilds everything.
bool LogFiles::Tree::takeReports()
{
    if (notices_ < 0)
        return false;
    // The root itself renamed away, or another folder in its place, sends no report.
    struct stat own;
    if (stat(root_.constData(), &own) != 0 || quint64(own.st_dev) != rootDevice_ || quint64(own.st_ino) != rootInode_)
        return false;
    QSet<QByteArray> touched;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(notices_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The channel does not block, so a drained queue ends the loop with an error (EAGAIN)
        // rather than a wait.
        if (got <= 0)
            break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // A record is its header plus `len` bytes of name padded with zeros, 16 + 16 = 32 for
            // "a.log", so the name is measured again below with strlen.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                return false;
            const auto folder = folders_.constFind(event->wd);
            if (folder == folders_.constEnd())
                continue;
            const char* name = event->len > 0 ? event->name : "";
            if (name[0] == '.' || name[0] == 0)
                continue;
            // A folder coming, going or moving changes the tree: walk it again.
            if (event->mask & IN_ISDIR)
                return false;
            const size_t length = std::strlen(name);
            if (named(name, length, suffix_))
                touched.insert(*folder + '/' + QByteArray(name, qsizetype(length)));
        }
    }
    for (const QByteArray& path : std::as_const(touched))
        look(path);
    // A copy, since `look` adds to and removes from `linked_` during the loop.
    const QSet<QByteArray> links = linked_;
    for (const QByteArray& path : links)
        if (!touched.contains(path))
            look(path);
    return true;
}

void LogFiles::Tree::look(const QByteArray& path)
{
    struct stat own;
    const bool link = lstat(path.constData(), &own) == 0 && S_ISLNK(own.st_mode);
    const std::optional<Entry> entry = regularFile(AT_FDCWD, path.constData(), path);
    const auto at = index_.constFind(path);
    if (entry && at != index_.constEnd()) {
        listing_[*at] = *entry;
    } else if (entry) {
        index_.insert(path, listing_.size());
        listing_.push_back(*entry);
    } else if (at != index_.constEnd()) {
        // The last entry takes the place of the one that went.
        const size_t gone = *at;
        index_.erase(at);
        // With a, b, c and a gone, c moves to slot 0, its index becomes 0 and the list shrinks to
        // two. When the last entry itself went, this is skipped, or its path would come back into
        // `index_`.
        if (gone + 1 != listing_.size()) {
            listing_[gone] = std::move(listing_.back());
            index_[listing_[gone].path] = gone;
        }
        listing_.pop_back();
    }
    if (entry && link)
        linked_.insert(path);
    else
        linked_.remove(path);
}

const std::vector<LogFiles::Entry>& LogFiles::Tree::list()
{
    if (!takeReports())
        walk();
    return listing_;
}

void LogFiles::Lines::reserve(qint64 size, qint64 kept)
{
    if (size <= capacity_)
        return;
    // Doubles up to a cap of 17 MiB (`maxLine` + `slice`): 1, 2, 4, 8, 16, 17. The cap covers
    // `size`, because `read` holds at most `maxLine` bytes when it asks for another slice.
    const qint64 grown = std::min(std::max(size, 2 * capacity_), maxLine + slice);
    auto larger = std::make_unique_for_overwrite<char[]>(size_t(grown));
    if (kept > 0)
        std::memcpy(larger.get(), buffer_.get(), size_t(kept));
    buffer_ = std::move(larger);
    capacity_ = grown;
}

void LogFiles::Lines::trim()
{
    if (capacity_ > slice) {
        buffer_.reset();
        capacity_ = 0;
    }
}

std::optional<std::string_view> LogFiles::Lines::read(const Entry& entry, Position& at,
    const std::function<void(std::string_view)>& whole)
{
    // O_NONBLOCK keeps the opening of a pipe without a writer from waiting; the check below then
    // turns it away.
    const int fd = open(entry.path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || quint64(info.st_dev) != entry.device
        || quint64(info.st_ino) != entry.inode) {
        close(fd);
        return std::nullopt;
    }
    const qint64 size = info.st_size;
    bool overlong = at.overlong;
    // An unfinished line is read again from its start, because the buffer may since have served
    // another file; only an overlong line goes on from `end`.
    qint64 next = overlong ? at.end : at.offset;
    qint64 offset = at.offset;
    // The buffer starts with the unfinished line read so far, `held` bytes of it.
    qint64 held = 0;
    while (next < size) {
        reserve(held + slice, held);
        char* start = buffer_.get();
        char* fresh = start + held;
        const ssize_t got = pread(fd, fresh, size_t(std::min(slice, size - next)), next);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        next += got;
        const char* end = fresh + got;
        const auto* firstFeed = static_cast<const char*>(std::memchr(fresh, '\n', size_t(got)));
        if (!firstFeed) {
            // A line too long to keep is dropped as it comes, however long it grows.
            overlong = overlong || held + got > maxLine;
            // Holding nothing lets the next slice land at the buffer's start, so an overlong line
            // needs no further room.
            held = overlong ? 0 : held + got;
            continue;
        }
        const char* begin = start;
        // The first feed ends the line held so far. If that line is too long, it is dropped with
        // its feed and the run begins just after.
        if (overlong || held + (firstFeed - fresh) > maxLine) {
            begin = firstFeed + 1;
            overlong = false;
        }
        const auto* lastFeed = static_cast<const char*>(memrchr(firstFeed, '\n', size_t(end - firstFeed)));
        if (lastFeed + 1 > begin)
            whole(std::string_view(begin, size_t(lastFeed + 1 - begin)));
        held = end - (lastFeed + 1);
        // Reading 50 bytes from 100 with the last feed at 140 gives `next` 150, `held` 9 and
        // `offset` 141.
        offset = next - held;
        // Done only after `whole` has returned, as its view lies in this buffer; the two ranges
        // can overlap, hence memmove.
        std::memmove(start, lastFeed + 1, size_t(held));
    }
    close(fd);
    at = {offset, next, overlong};
    if (overlong)
        return std::string_view();
    return std::string_view(buffer_.get(), size_t(held));
}
