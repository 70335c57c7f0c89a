#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the agent detector asks of the machine's processes: the process listing of /bin/ps, a
// process's working folder, and its processor time so far.
namespace ProcessTable {

// The output of `/bin/ps -axo <columns>` run with LC_ALL=C as its whole environment, read to its
// end before the child is waited for; nothing when it cannot be started.
std::optional<QByteArray> listing(const char* columns);

// The path of the process's working folder; empty when it cannot be read.
QString workingFolder(int pid);

struct Times {
    // When the process started, in clock ticks after boot: with the pid it names one process.
    qint64 start = 0;
    // User plus system time used so far, in clock ticks.
    qint64 used = 0;
};
std::optional<Times> times(int pid);

// A process's stat file, kept open between readings: it stays bound to the process it was
// opened for, so a later reading costs one read, and once that process has gone (its pid
// perhaps taken by another) it reads nothing.
class StatFile {
public:
    explicit StatFile(int pid);
    ~StatFile();
    StatFile(StatFile&& other) noexcept;
    StatFile& operator=(StatFile&& other) noexcept;
    StatFile(const StatFile&) = delete;
    StatFile& operator=(const StatFile&) = delete;

    std::optional<Times> read() const;

private:
    int fd_ = -1;
};
// Clock ticks per second.
long ticksPerSecond();

// Reads the fields of a /proc/<pid>/stat line; nothing when it does not have them.
std::optional<Times> parseStat(const QByteArray& line);

} // namespace ProcessTable
