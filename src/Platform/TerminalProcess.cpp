#include "Platform/TerminalProcess.h"

#include "Platform/ChildTie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <pty.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that has not gone 2 s after being hung up on is killed.
constexpr int hangUpGraceMs = 2000;

// What the child tells its parent through the report pipe before exec (which closes the pipe).
struct Report {
    int step;
    int error;
};

void tell(int report, TerminalProcess::Problem::Step step, int error)
{
    const Report message{step, error};
    while (::write(report, &message, sizeof message) < 0 && errno == EINTR) {
    }
}

// What the child is given. It is set up before the child starts, as the child may not allocate.
struct Plan {
    const char* executable;
    char* const* argv;
    char* const* envp;
    const char* folder;
    int terminal; // the pseudo-terminal's far side
    int report;
    pid_t parent;
};

// Runs in the child, on the parent's memory until exec: only async-signal-safe calls from here
// on, and nothing that the parent would see changed.
int becomeChild(void* planned)
{
    const Plan& plan = *static_cast<const Plan*>(planned);
    // Every signal stays blocked until the handlers are back to their defaults: a handler of the
    // parent's would run on the parent's memory.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
    // A session of its own, with the terminal as its controlling terminal and standard streams.
    if (::setsid() < 0 || ::ioctl(plan.terminal, TIOCSCTTY, 0) != 0) {
        tell(plan.report, TerminalProcess::Problem::OpenTerminal, errno);
        ::_exit(127);
    }
    for (int stream = 0; stream <= 2; ++stream) {
        ::dup2(plan.terminal, stream);
        // The terminal may itself be one of them, which dup2 leaves close-on-exec.
        ::fcntl(stream, F_SETFD, 0);
    }
    // Nothing the parent holds open leaks into the program (the terminal's far side included);
    // the report pipe is already close-on-exec and stays usable until exec.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        const long last = qMin(::sysconf(_SC_OPEN_MAX), 65536L);
        for (int fd = 3; fd < last; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The program's end hangs up on the shell, as closing a terminal does: it saves its history
    // and hangs up on its jobs.
    ChildTie::arm(plan.parent, SIGHUP);

    if (*plan.folder && ::chdir(plan.folder) != 0)
        tell(plan.report, TerminalProcess::Problem::EnterFolder, errno);
    ::execve(plan.executable, plan.argv, plan.envp);
    tell(plan.report, TerminalProcess::Problem::Execute, errno);
    ::_exit(127);
}

// Starts `plan` in a child that shares this process's memory until it execs, as a spawn does,
// and waits for that: forking would copy the page tables of the whole program and leave every
// page of it to be faulted in again as it is next written.
pid_t spawn(Plan& plan)
{
    // The child's own stack; it needs little.
    constexpr size_t stackSize = 64 * 1024;
    void* stack = ::mmap(nullptr, stackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return -1;
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t pid = ::clone(becomeChild, static_cast<char*>(stack) + stackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::munmap(stack, stackSize);
    errno = error;
    return pid;
}

std::vector<char*> pointers(std::vector<QByteArray>& strings)
{
    std::vector<char*> result;
    for (QByteArray& string : strings)
        result.push_back(string.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

TerminalProcess::TerminalProcess(Sink sink, QObject* parent)
    : QObject(parent)
    , sink_(std::move(sink))
{
}

TerminalProcess::~TerminalProcess()
{
    abandon();
}

std::vector<TerminalProcess::Problem> TerminalProcess::start(const Launch& launch)
{
    abandon();
    ++generation_;

    // Everything the child needs is built before it starts: the child may not allocate.
    const QByteArray executable = QFile::encodeName(launch.executable);
    const QByteArray folder = QFile::encodeName(launch.folder);
    std::vector<QByteArray> arguments{
        QFile::encodeName(launch.argv0.isEmpty() ? launch.executable : launch.argv0)};
    for (const QString& argument : launch.arguments)
        arguments.push_back(argument.toUtf8());
    std::vector<QByteArray> environment;
    for (const QString& entry : launch.environment)
        environment.push_back(entry.toUtf8());
    const std::vector<char*> argv = pointers(arguments);
    const std::vector<char*> envp = pointers(environment);

    auto reader = std::make_unique<TerminalReader>();
    if (!reader->valid())
        return failedToOpen(errno);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return failedToOpen(errno);
    struct winsize size = {};
    size.ws_col = static_cast<unsigned short>(launch.columns);
    size.ws_row = static_cast<unsigned short>(launch.rows);
    int master = -1;
    int terminal = -1;
    if (::openpty(&master, &terminal, nullptr, nullptr, &size) != 0) {
        const int openError = errno;
        ::close(report[0]);
        ::close(report[1]);
        return failedToOpen(openError);
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    Plan plan{executable.constData(), argv.data(), envp.data(), folder.constData(), terminal, report[1], ::getpid()};
    const pid_t pid = spawn(plan);
    const int spawnError = errno;
    ::close(report[1]);
    ::close(terminal);
    if (pid < 0) {
        ::close(report[0]);
        ::close(master);
        return failedToOpen(spawnError);
    }

    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    // The pipe reaches its end when exec succeeds or the child gives up.
    std::vector<Problem> problems;
    Report message;
    for (;;) {
        const ssize_t got = ::read(report[0], &message, sizeof message);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != sizeof message)
            break;
        problems.push_back({Problem::Step(message.step), message.error});
    }
    ::close(report[0]);

    master_ = master;
    pid_ = pid;
    reader_ = std::move(reader);
    reader_->start(master_);
    readable_ = std::make_unique<QSocketNotifier>(reader_->readyFd(), QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, [this] { readAvailable(readBudgetMs); });
    writable_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    writable_->setEnabled(false);
    connect(writable_.get(), &QSocketNotifier::activated, this, &TerminalProcess::flushWrites);
    exit_ = std::make_unique<ChildExitWatch>(pid);
    connect(exit_.get(), &ChildExitWatch::ended, this, &TerminalProcess::childEnded);
    return problems;
}

std::vector<TerminalProcess::Problem> TerminalProcess::failedToOpen(int error)
{
    // Reported on the next turn so that a caller connecting after start still hears of it.
    QMetaObject::invokeMethod(this, [this, generation = generation_] {
        if (generation == generation_)
            Q_EMIT terminated(std::nullopt);
    }, Qt::QueuedConnection);
    return {{Problem::OpenTerminal, error}};
}

void TerminalProcess::write(const QByteArray& bytes)
{
    if (master_ < 0)
        return;
    pending_ += bytes;
    flushWrites();
}

void TerminalProcess::flushWrites()
{
    while (master_ >= 0 && !pending_.isEmpty()) {
        const ssize_t written = ::write(master_, pending_.constData(), size_t(pending_.size()));
        if (written > 0) {
            pending_.remove(0, written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            writable_->setEnabled(true);
            return;
        }
        // The other side is gone: what is left can never be delivered.
        pending_.clear();
    }
    if (writable_)
        writable_->setEnabled(false);
}

void TerminalProcess::readAvailable(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    char buffer[16 * 1024];
    // The sink may end this child or start another.
    while (reader_) {
        const size_t got = reader_->take(buffer, sizeof buffer);
        if (got == 0)
            break;
        sink_(buffer, got);
        if (clock.elapsed() >= budgetMs)
            return;
    }
    if (!reader_ || !reader_->atEnd())
        return;
    // Nothing more will come; the notifier would fire without end.
    readable_->setEnabled(false);
    if (status_)
        reportEnd();
}

bool TerminalProcess::childInForeground() const
{
    return master_ >= 0 && ::tcgetpgrp(master_) == pid_;
}

void TerminalProcess::hangUp() { abandon(); }

void TerminalProcess::resize(int columns, int rows)
{
    if (master_ < 0)
        return;
    struct winsize size = {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void TerminalProcess::childEnded(int status)
{
    exit_.release()->deleteLater();
    pid_ = -1;
    // What the child wrote last is shown before anyone hears that it ended.
    status_ = status;
    reader_->drain();
    readAvailable(readBudgetMs);
}

void TerminalProcess::reportEnd()
{
    const int status = *std::exchange(status_, std::nullopt);
    closeTerminal();
    Q_EMIT terminated(WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt);
}

void TerminalProcess::closeTerminal()
{
    readable_.reset();
    writable_.reset();
    // The thread stops reading before the descriptor can be closed and reused.
    reader_.reset();
    status_.reset();
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
    pending_.clear();
}

void TerminalProcess::abandon()
{
    closeTerminal();
    if (!exit_)
        return;
    ChildExitWatch* watch = exit_.release();
    disconnect(watch, nullptr, this, nullptr);
    // It outlives this object until the child is reaped, and goes with the program at the latest.
    watch->setParent(QCoreApplication::instance());
    connect(watch, &ChildExitWatch::ended, watch, &QObject::deleteLater);
    // The child leads its own session and group: the whole group is hung up on, so that what
    // it started in the background goes too. The watch (and with it the kill) ends once reaped.
    const pid_t pid = pid_;
    ::kill(-pid, SIGHUP);
    ::kill(pid, SIGHUP);
    QTimer::singleShot(hangUpGraceMs, watch, [pid] {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    });
    pid_ = -1;
}
