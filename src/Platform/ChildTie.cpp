/*
 * Makes child processes end with the program by having each child ask for a signal at its parent's
 * death.
 */
#include "Platform/ChildTie.h"

#include <QProcess>

#include <sys/prctl.h>
#include <unistd.h>

void ChildTie::arm(pid_t parent, int signal)
{
    ::prctl(PR_SET_PDEATHSIG, signal);
    // A parent that ended before the request has handed the child on already: no signal comes.
    if (::getppid() != parent)
        ::_exit(127);
}

void ChildTie::tie(QProcess& process)
{
    // The pid is read here, in the parent; getpid() in the child would give the child's own.
    process.setChildProcessModifier([parent = ::getpid()] { arm(parent); });
}

void ChildTie::startCommand(const QString& program, const QStringList& arguments, QObject* owner)
{
    auto* command = new QProcess(owner);
    tie(*command);
    command->setStandardInputFile(QProcess::nullDevice());
    command->setStandardOutputFile(QProcess::nullDevice());
    command->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(command, &QProcess::finished, command, &QObject::deleteLater);
    // A failed start is not followed by finished, so it needs its own deletion; after a crash
    // finished still comes.
    QObject::connect(command, &QProcess::errorOccurred, command, [command](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            command->deleteLater();
    });
    command->start(program, arguments);
}
