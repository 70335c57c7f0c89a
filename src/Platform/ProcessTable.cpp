#include "Platform/ProcessTable.h"

#include "Platform/ChildTie.h"

#include <QByteArrayView>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

std::optional<QByteArray> ProcessTable::listing(const char* columns)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    char program[] = "/bin/ps";
    char axo[] = "-axo";
    QByteArray columnText(columns);
    char* argv[] = {program, axo, columnText.data(), nullptr};
    char locale[] = "LC_ALL=C";
    char* envp[] = {locale, nullptr};
    const pid_t child = ChildTie::spawn(argv, envp, pipeFds[1]);
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
            out.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return out;
}

QString ProcessTable::workingFolder(int pid)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/%d/cwd", pid);
    char target[PATH_MAX];
    const ssize_t length = readlink(link, target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return {};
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
    const int indexes[3] = {11, 12, 19};
    int found = 0;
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
    return Times{wanted[2], wanted[0] + wanted[1]};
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
    const ssize_t got = pread(fd_, buffer, sizeof buffer, 0);
    if (got <= 0)
        return std::nullopt;
    return parseStat(QByteArray::fromRawData(buffer, got));
}

long ProcessTable::ticksPerSecond()
{
    static const long ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 ? ticks : 100;
}
