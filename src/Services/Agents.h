#pragma once

#include "Platform/Scheduler.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <string_view>

#include <optional>

// The coding agents running on this machine: Claude Code and Codex in any terminal, and the
// Claude desktop application. While someone watches, the machine's processes are read from /proc
// every 3 s on a worker thread and the running agents are published as sessions.
class Agents : public QObject {
    Q_OBJECT
public:
    struct Kind {
        QString id;
        QString name;
        QString symbol;
        QColor color;
        QStringList commands;
        bool app = false;
    };

    struct Session {
        int id = 0;
        QString kind;
        // The time since the process started, as a process listing prints it: [[dd-]hh:]mm:ss.
        QString elapsed;
        QString project;
        bool busy = false;

        qint64 seconds() const { return secondsOf(elapsed); }
        QString span() const { return spanOf(seconds()); }
        QString place() const;
        bool operator==(const Session&) const = default;
    };

    // The kinds in lane order, which is also the order a process is matched in.
    static const QList<Kind>& kinds();
    static const Kind* kindOf(const QString& id);

    static Agents& shared();
    explicit Agents(QObject* parent = nullptr);
    ~Agents() override;

    const QList<Session>& sessions() const { return sessions_; }
    bool polling() const { return timer_.pending(); }

    // A view that shows the sessions calls watch() when it appears and unwatch() when it goes;
    // the poll runs while at least one watches (never in the demo mode).
    void watch();
    void unwatch();
    // One pass on the worker; the result is published on the main thread.
    void scan();
    // One pass on the calling thread, as the worker runs it; never while a scan runs.
    QList<Session> detect();
    // Blocks until the scans handed to the worker have finished (their results still arrive as
    // posted events).
    void waitForScans();
    void showcase();

    // Replaces the published list, inside the soft spring, when it differs.
    void publish(const QList<Session>& sessions);

    static qint64 secondsOf(const QString& elapsed);
    // Seconds as a process listing prints the time since a start: [[dd-]hh:]mm:ss.
    static QString elapsedOf(qint64 seconds);
    static QString spanOf(qint64 seconds);
    // Whether `match` may find a kind for a command (as its bytes): a quick look that turns down
    // most commands before any text is made of them. Never false where `match` finds one.
    static bool mayMatch(std::string_view command);
    // The kind a command belongs to, and whether the kind is an application; nothing for a
    // command of no agent.
    static const Kind* match(const QString& command);
    // The last component of a path ("/" for the root itself).
    static QString lastComponent(const QString& path);

Q_SIGNALS:
    void changed();

private:
    class Scanner;

    QList<Session> sessions_;
    int watchers_ = 0;
    Scheduler::Handle timer_;
    QThreadPool worker_;
    Scanner* scanner_;
};
