#pragma once

#include "Platform/Scheduler.h"
#include "Services/UsageCount.h"
#include "Services/UsageLedger.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

// How many tokens the command-line agents used today, from their logs under the home folder
// (Claude Code's, see claudeFolders; Codex's ~/.codex/sessions). While someone watches, the logs
// are counted once a minute on a worker thread; only what was appended is read again.
class Usage : public QObject {
    Q_OBJECT
public:
    using Count = UsageCount;

    static Usage& shared();
    // `claudeConfig` is CLAUDE_CONFIG_DIR's value, `configHome` XDG_CONFIG_HOME's.
    explicit Usage(const QString& home, const QString& claudeConfig = {}, const QString& configHome = {},
        QObject* parent = nullptr);
    ~Usage() override;

    // Keyed by agent kind ("claude", "codex"); both keys after the first scan.
    const QMap<QString, Count>& counts() const { return counts_; }
    Count count(const QString& kind) const { return counts_.value(kind); }
    bool polling() const { return timer_.pending(); }

    // A view that shows the counts calls watch() when it appears and unwatch() when it goes; the
    // poll runs while at least one watches (never in the demo mode).
    void watch();
    void unwatch();
    void scan();
    // Blocks until the scans handed to the worker have finished (their results still arrive as
    // posted events).
    void waitForScans();
    void showcase();

    // Replaces the counts, inside the soft spring, when they differ.
    void publish(const QMap<QString, Count>& counts);

    // Where Claude Code writes its logs: ~/.claude/projects, claude/projects in the user's
    // configuration folder (where current versions write on Linux: `configHome` when it is an
    // absolute path, else ~/.config), and the "projects" folder of each absolute folder in
    // `claudeConfig` (folders separated by commas); each folder once.
    static QStringList claudeFolders(const QString& home, const QString& claudeConfig, const QString& configHome = {});

    // The local midnight that starts the day of `now`.
    static QDateTime midnight(const QDateTime& now);
    // The demo's counts at `now`.
    static QMap<QString, Count> demo(const QDateTime& now);

Q_SIGNALS:
    void changed();

private:
    QString home_;
    QString claudeConfig_;
    QString configHome_;
    QMap<QString, Count> counts_;
    int watchers_ = 0;
    Scheduler::Handle timer_;
    QThreadPool worker_;
    // Used on the worker only.
    UsageLedger claude_{UsageLedger::Format::claude};
    UsageLedger codex_{UsageLedger::Format::codex};
};
