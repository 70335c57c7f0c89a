#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// What the agent detector asks of the machine's processes, read from /proc: their command names,
// a process's working folder, and when it started and the processor time it used.
namespace ProcessTable {

// A running process and its command name as the kernel keeps it: the first 15 bytes of its
// program's file name, unless the process renamed itself.
struct Named {
    int pid = 0;
    QByteArray name;
};

// The processes running now (each process once, not its threads), in the order of /proc, which
// is the order of their pids; only those whose names `keep` takes.
std::vector<Named> named(bool (*keep)(std::string_view name));

// The command name in the text of a /proc/<pid>/comm file: the text without the line feed that
// ends it.
std::string_view parseComm(std::string_view text);

// Seconds since the machine started, the clock of the processes' start times.
double sinceBoot();

// The path of the process's working folder, also when the folder has been removed; empty when it
// cannot be read.
QString workingFolder(int pid);

struct Times {
    // When the process started, in clock ticks after boot: with the pid it names one process.
    qint64 start = 0;
    // User plus system time used so far, in clock ticks.
    qint64 used = 0;
    // The process has exited and waits for its parent to collect it (a zombie).
    bool exited = false;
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
