#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

// Qt makes the process's connection to a bus for whoever asks first, and the asker waits while it
// is made: a daemon that takes the connection and never answers (stopped, overloaded) holds it
// until the call times out, or for good. A gate asks the daemon itself, on a socket of its own and
// off the main thread, and keeps the main thread's users of the bus waiting until it answers.
class BusGate {
public:
    // `addresses` is the bus's address list, as its environment variable holds it.
    explicit BusGate(QByteArray addresses);

    // Whether the daemon answers the first line of a client's greeting before `deadline`: any
    // answer shows its loop turns. An address that is not a unix socket counts as answering, as
    // Qt is then left to it; so does one nobody listens on, which Qt finds out at once too.
    bool answers(std::chrono::steady_clock::time_point deadline) const;

    // From now on the users wait: the bus is asked in the background, again and again, until it
    // answers, and then they run, one a turn, on the main thread.
    void close();
    bool closed() const { return closed_; }

    // Runs `work` on the main thread: at once while the gate is open, else once it opens.
    // Dropped when `context` goes first.
    void whenOpen(QObject* context, std::function<void()> work);

private:
    void open();
    void runNext();

    const QByteArray addresses_;
    bool closed_ = false;
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    std::vector<Waiting> waiting_;
    // Where the main thread is told; the asking may outlive the event loop, so gates live as long
    // as the process.
    QObject notice_;
};
