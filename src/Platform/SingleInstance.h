#pragma once

#include "Platform/Scheduler.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <vector>

class QDeadlineTimer;
class QSocketNotifier;

// One running copy per user. The running copy holds a lock file for its whole life and listens on
// a socket beside it, in a folder only the user can enter; a later launch asks it to reopen and
// then exits. Only the holder of the lock ever listens, so two launches at once, or a launch
// beside a copy that is busy or stopped, never make a second copy. The socket is a plain local
// one: Qt's local server would bring Qt Network and the libraries it loads into every start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first,      // this is the running copy now
        reopened,   // the running copy took the request to reopen
        unanswered, // a copy runs but did not answer within the patience given
    };

    // How long a launch keeps trying to reach a running copy that is busy.
    static constexpr std::chrono::seconds standardPatience{5};

    // `folder` is created with mode 0700 when missing.
    explicit SingleInstance(QString folder = standardFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;
    static QString standardFolder();

    // Becomes the running copy when none lives, or asks the live one to reopen. When the folder
    // or its lock file cannot be made there is nothing to share, and this copy runs on its own.
    Claim claim(std::chrono::milliseconds patience = standardPatience);

Q_SIGNALS:
    void reopenRequested();

private:
    struct Caller;

    bool askRunningToReopen(const QDeadlineTimer& deadline);
    bool listen();
    void accept();
    void read(Caller& caller);
    void hangUp(Caller& caller);
    QString socketPath() const;

    QString folder_;
    int lock_ = -1;
    int listener_ = -1;
    QSocketNotifier* listening_ = nullptr;
    Scheduler::Handle resting_;
    std::vector<std::unique_ptr<Caller>> callers_;
};
