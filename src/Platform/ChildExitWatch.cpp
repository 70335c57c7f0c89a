/*
 * Turns the end of one child process into a single signal. The constructor picks what wakes
 * check(): a notifier on a pidfd, or a 50 ms timer when no pidfd can be had. check() reaps without
 * blocking and then clears the pid, so later wake-ups do nothing.
 */
#include "Platform/ChildExitWatch.h"

#include <cerrno>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

ChildExitWatch::ChildExitWatch(pid_t pid, QObject* parent)
    : QObject(parent)
    , pid_(pid)
{
    pidfd_ = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &ChildExitWatch::check);
    } else {
        poll_.setInterval(50);
        connect(&poll_, &QTimer::timeout, this, &ChildExitWatch::check);
        poll_.start();
    }
}

ChildExitWatch::~ChildExitWatch()
{
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    if (pidfd_ >= 0)
        ::close(pidfd_);
}

void ChildExitWatch::check()
{
    if (pid_ <= 0)
        return;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid_, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0)
        return;
    // A child someone else reaped (done < 0) has ended all the same; report it without a code.
    if (done < 0)
        status = -1;
    // Cleared before the signal, so pid() already gives -1 in the slots.
    pid_ = -1;
    if (notifier_)
        notifier_->setEnabled(false);
    poll_.stop();
    Q_EMIT ended(status);
}
