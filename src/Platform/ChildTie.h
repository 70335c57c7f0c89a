#pragma once

#include <QStringList>

#include <csignal>
#include <sys/types.h>

class QObject;
class QProcess;

// Ties each child process to the program's life, however the program ends (a crash, kill -9):
// the kernel signals the child when the thread that started it ends. So a child that outlives
// its start is started on the main thread, and one run to its end is waited for by its thread.
namespace ChildTie {

// In a child between fork and exec, with only async-signal-safe calls: asks for `signal` at the
// end of `parent` (the program's pid, read before the fork). A child whose parent has already
// ended, before it could ask, ends at once.
void arm(pid_t parent, int signal = SIGKILL);

// Has `process` do the same in its child.
void tie(QProcess& process);

// Starts a command that is not waited for, tied, with /dev/null for input, output and errors;
// its process object (a child of `owner`) deletes itself once the command has ended or could not
// start.
void startCommand(const QString& program, const QStringList& arguments, QObject* owner);

} // namespace ChildTie
