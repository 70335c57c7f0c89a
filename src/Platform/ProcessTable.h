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
// Clock ticks per second.
long ticksPerSecond();

// Reads the fields of a /proc/<pid>/stat line; nothing when it does not have them.
std::optional<Times> parseStat(const QByteArray& line);

} // namespace ProcessTable
