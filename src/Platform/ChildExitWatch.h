#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <sys/types.h>

// Waits for one child process to end and reaps it, without a SIGCHLD handler of its own (which
// would fight Qt's): a pidfd notifier where the kernel offers one, a short poll otherwise.
class ChildExitWatch : public QObject {
    Q_OBJECT
public:
    explicit ChildExitWatch(pid_t pid, QObject* parent = nullptr);
    ~ChildExitWatch() override;

    pid_t pid() const { return pid_; }

Q_SIGNALS:
    // The raw wait status, sent once.
    void ended(int status);

private:
    void check();

    pid_t pid_;
    int pidfd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer poll_;
};
