#include "Platform/ChildTie.h"

#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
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
    QObject::connect(command, &QProcess::errorOccurred, command, [command](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            command->deleteLater();
    });
    command->start(program, arguments);
}

pid_t ChildTie::spawn(char* const argv[], char* const envp[], int out)
{
    const pid_t parent = ::getpid();
    // The child borrows the parent's memory until exec, so no handler of the parent's may run in
    // it: signals wait until the child has put every handler back to the default.
    sigset_t all;
    sigset_t kept;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &kept);
    // Written by the child, in the memory it borrows, when it cannot run the program.
    volatile bool failed = false;
    const pid_t child = ::vfork();
    if (child == 0) {
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction current = {};
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
                ::sigaction(signal, &standard, nullptr);
        }
        ::sigprocmask(SIG_SETMASK, &kept, nullptr);
        const int none = ::open("/dev/null", O_RDWR);
        if (none < 0 || ::dup2(none, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0
            || ::dup2(none, STDERR_FILENO) < 0) {
            failed = true;
            ::_exit(127);
        }
        if (none > STDERR_FILENO)
            ::close(none);
        arm(parent);
        ::execve(argv[0], argv, envp);
        failed = true;
        ::_exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    // The parent goes on only once the child has run the program or given up.
    if (child > 0 && failed) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return -1;
    }
    return child;
}
