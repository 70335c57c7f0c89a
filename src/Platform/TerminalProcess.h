#pragma once

#include "Platform/ChildExitWatch.h"
#include "Platform/TerminalReader.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <sys/types.h>

// One child process on a pseudo-terminal. Output is read on a thread of its own and handed to a
// sink on this one, in pieces within a time budget per event-loop turn, so that however much
// arrives the event loop runs again soon; input is buffered and written without ever blocking.
// The child is always reaped: a process that is stopped or outlived by its owner is hung up on
// and waited for in the background.
class TerminalProcess : public QObject {
    Q_OBJECT
public:
    struct Launch {
        QString executable;
        QStringList arguments;
        QStringList environment; // "NAME=value" entries
        QString argv0;
        QString folder; // empty: the caller's current folder
        int columns = 80;
        int rows = 24;
    };

    // Why a launch went wrong, as the child saw it.
    struct Problem {
        enum Step { EnterFolder, Execute, OpenTerminal } step;
        int error; // errno
    };

    using Sink = std::function<void(const char* bytes, size_t length)>;

    explicit TerminalProcess(Sink sink, QObject* parent = nullptr);
    ~TerminalProcess() override;

    // Starts the child. Problems met on the way are returned in order; a child that could not
    // run its executable exits with 127 as a shell would, and one that could not be started
    // reports its end with no code on the next event-loop turn.
    std::vector<Problem> start(const Launch& launch);
    void write(const QByteArray& bytes);
    void resize(int columns, int rows);
    // True until the child's end is reported.
    bool running() const { return pid_ > 0 || status_.has_value(); }
    // True while the child's own process group has the terminal (no program it started does).
    bool childInForeground() const;
    // Hangs up on the child's session and reaps it in the background; its end is not reported.
    void hangUp();

    // Longest stretch one turn may spend handing output to the sink before the event loop gets
    // control back.
    static constexpr int readBudgetMs = 3;

Q_SIGNALS:
    // Sent once per started child, after the output it left behind has reached the sink.
    void terminated(std::optional<int> exitCode);

private:
    std::vector<Problem> failedToOpen(int error);
    void readAvailable(int budgetMs);
    void flushWrites();
    void childEnded(int status);
    void reportEnd();
    void closeTerminal();
    void abandon();

    Sink sink_;
    int master_ = -1;
    pid_t pid_ = -1;
    int generation_ = 0;
    // The ended child's wait status, until its output has all reached the sink.
    std::optional<int> status_;
    QByteArray pending_;
    std::unique_ptr<TerminalReader> reader_;
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    std::unique_ptr<ChildExitWatch> exit_;
};
