/*
 * Reads facts about processes from /proc: names, working folders, and start and CPU times. `named`
 * walks the numbered entries and lets the caller's `keep` choose by name, while `StatFile` holds
 * one process's stat file open for repeated readings that `parseStat` takes apart. Processes may
 * end at any moment, so a failed open or read means a skipped entry or an empty result, not an
 * error.
 */
#include "Platform/ProcessTable.h"

#include <QByteArrayView>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

std::vector<ProcessTable::Named> ProcessTable::named(bool (*keep)(std::string_view name))
{
    std::vector<Named> found;
    const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return found;
    // From here the stream owns `proc`, and `closedir` closes it; only when this fails must it be
    // closed by hand.
    DIR* folder = fdopendir(proc);
    if (!folder) {
        close(proc);
        return found;
    }
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        errno = 0;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // `strtol` also takes leading blanks and signs, hence the test of the first character.
        // Entries such as "self" or "12a" and numbers out of range are passed over.
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9' || *end != 0 || errno != 0 || pid > INT_MAX)
            continue;
        char path[32];
        std::snprintf(path, sizeof path, "%ld/comm", pid);
        const int file = openat(proc, path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        // Names are short (a worker thread of the kernel's names its work queue too, within 64
        // bytes): a longer text is no name.
        char text[128];
        ssize_t got;
        do {
            got = read(file, text, sizeof text);
        } while (got < 0 && errno == EINTR);
        close(file);
        if (got <= 0 || size_t(got) == sizeof text)
            continue;
        const std::string_view name = parseComm(std::string_view(text, size_t(got)));
        // The view points into `text`, which the next round overwrites, so a kept name is copied.
        if (keep(name))
            found.push_back({int(pid), QByteArray(name.data(), qsizetype(name.size()))});
    }
    closedir(folder);
    return found;
}

std::string_view ProcessTable::parseComm(std::string_view text)
{
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return text;
}

double ProcessTable::sinceBoot()
{
    // This clock goes on counting while the machine sleeps, as the start times in stat do, so the
    // two can be compared.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString ProcessTable::workingFolder(int pid)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/%d/cwd", pid);
    char target[PATH_MAX];
    // `readlink` writes no closing zero, so one byte is held back for it.
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return {};
    target[length] = 0;
    // The kernel marks a folder removed from under the process; a folder that really has that
    // name is the same folder as the process's.
    static constexpr std::string_view mark = " (deleted)";
    // Following the link still reaches a removed folder, so its device and inode are compared with
    // those of the path as written. If they differ or that path is missing, the mark goes:
    // "/home/a (deleted)" becomes "/home/a".
    if (std::string_view(target, size_t(length)).ends_with(mark)) {
        struct stat own;
        struct stat named;
        if (stat(link, &own) == 0
            && (stat(target, &named) != 0 || named.st_dev != own.st_dev || named.st_ino != own.st_ino))
            length -= ssize_t(mark.size());
    }
    return QString::fromUtf8(target, length);
}

std::optional<ProcessTable::Times> ProcessTable::parseStat(const QByteArray& line)
{
    // The name in brackets may hold spaces and brackets of its own: the fields start after the
    // last closing bracket.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Counted from the state (field 3, index 0 here): utime 14, stime 15, starttime 22.
    qint64 wanted[3] = {};
    // Field number less 3: 14 gives 11, 15 gives 12, 22 gives 19. They must ascend, as the walk
    // below passes each field once.
    const int indexes[3] = {11, 12, 19};
    int found = 0;
    // Skips the bracket and the blank after it: in "7 (a) b) S 1" this lands on "S".
    qsizetype at = close + 2;
    for (int index = 0; found < 3 && at <= line.size(); ++index) {
        qsizetype end = line.indexOf(' ', at);
        if (end < 0)
            end = line.size();
        if (index == indexes[found]) {
            bool ok = false;
            wanted[found++] = QByteArrayView(line.constData() + at, end - at).trimmed().toLongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
        at = end + 1;
    }
    if (found < 3)
        return std::nullopt;
    // Twenty fields were passed by now, so this position exists. Z is a zombie and X a dead
    // process; both count as ended.
    const char state = line.at(close + 2);
    return Times{wanted[2], wanted[0] + wanted[1], state == 'Z' || state == 'X'};
}

std::optional<ProcessTable::Times> ProcessTable::times(int pid) { return StatFile(pid).read(); }

ProcessTable::StatFile::StatFile(int pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    fd_ = open(path, O_RDONLY | O_CLOEXEC);
}

ProcessTable::StatFile::~StatFile()
{
    if (fd_ >= 0)
        close(fd_);
}

ProcessTable::StatFile::StatFile(StatFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProcessTable::StatFile& ProcessTable::StatFile::operator=(StatFile&& other) noexcept
{
    // Without this test, assigning an object to itself would close its descriptor and keep the
    // stale number.
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::optional<ProcessTable::Times> ProcessTable::StatFile::read() const
{
    if (fd_ < 0)
        return std::nullopt;
    char buffer[1024];
    // Reading at offset 0 gives fresh values each time without a seek. The descriptor stays tied
    // to the process it was opened for, so a later process with the same number is not read by
    // mistake.
    const ssize_t got = pread(fd_, buffer, sizeof buffer, 0);
    if (got <= 0)
        return std::nullopt;
    // The bytes are not copied; that holds because `parseStat` returns only numbers and a flag,
    // nothing that points into `buffer`.
    return parseStat(QByteArray::fromRawData(buffer, got));
}

long ProcessTable::ticksPerSecond()
{
    static const long ticks = sysconf(_SC_CLK_TCK);
    // `sysconf` gives -1 on failure; the fallback keeps the result positive, so callers can divide
    // by it.
    return ticks > 0 ? ticks : 100;
}
