/*
 * Tallies today's agent tokens on a worker thread and hands the result back to the object's own
 * thread. A first watcher starts a scan at once and a repeating timer; each scan fixes the day's
 * start and the log roots, lets the worker run both ledgers, then queues publish, which compares,
 * stores and signals. The ledgers are used on the worker and counts_ on the object's thread, so
 * neither needs a lock.
 */
#include "Services/Usage.h"

#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"

#include <QDir>

#include <algorithm>

Usage& Usage::shared()
{
    static Usage* instance = new Usage(
        QDir::homePath(), qEnvironmentVariable("CLAUDE_CONFIG_DIR"), qEnvironmentVariable("XDG_CONFIG_HOME"));
    return *instance;
}

Usage::Usage(const QString& home, const QString& claudeConfig, const QString& configHome, QObject* parent)
    : QObject(parent), home_(home), claudeConfig_(claudeConfig), configHome_(configHome)
{
    // One thread: scans never overlap, and the ledgers have one user at a time.
    worker_.setMaxThreadCount(1);
}

// The running job uses the ledgers, which are declared after the pool and so destroyed before it;
// the wait has to come first.
Usage::~Usage() { worker_.waitForDone(); }

void Usage::watch()
{
    ++watchers_;
    if (timer_.pending() || Showcase::folder())
        return;
    scan();
    timer_ = Scheduler::shared().every(60, [this] { scan(); });
}

void Usage::unwatch()
{
    // Cancelling stops later scans; one already handed to the worker still publishes. A surplus
    // unwatch leaves the count at 0.
    if (watchers_ > 0 && --watchers_ == 0)
        timer_.cancel();
}

void Usage::scan()
{
    const QDateTime since = midnight(Clock::now());
    QList<QByteArray> claudeRoots;
    for (const QString& folder : claudeFolders(home_, claudeConfig_, configHome_))
        claudeRoots.append(QFile::encodeName(folder));
    const QByteArray codexRoot = QFile::encodeName(home_ + "/.codex/sessions");
    worker_.start([this, since, claudeRoots, codexRoot] {
        const QMap<QString, Count> found{
            {"claude", claude_.count(claudeRoots, since)},
            {"codex", codex_.count(codexRoot, since)},
        };
        QMetaObject::invokeMethod(this, [this, found] { publish(found); }, Qt::QueuedConnection);
    });
}

void Usage::waitForScans() { worker_.waitForDone(); }

void Usage::publish(const QMap<QString, Count>& counts)
{
    // Equal counts return without a signal, so an idle minute starts no animation.
    if (counts == counts_)
        return;
    withAnimation(Motion::soft, [&] {
        counts_ = counts;
        Q_EMIT changed();
    });
}

void Usage::showcase()
{
    counts_ = demo(Clock::now());
    Q_EMIT changed();
}

QStringList Usage::claudeFolders(const QString& home, const QString& claudeConfig, const QString& configHome)
{
    // A relative XDG_CONFIG_HOME counts as unset, as the base-directory rules say.
    const QString config = QDir::isAbsolutePath(configHome) ? configHome : home + "/.config";
    QStringList folders{home + "/.claude", config + "/claude"};
    for (const QString& folder : claudeConfig.split(u',', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder.trimmed()))
            folders.append(folder.trimmed());
    QStringList roots;
    for (const QString& folder : folders) {
        // Cleaned before the comparison, so /a and /a/ both give /a/projects and are kept once.
        const QString root = QDir::cleanPath(folder + "/projects");
        if (!roots.contains(root))
            roots.append(root);
    }
    return roots;
}

QDateTime Usage::midnight(const QDateTime& now)
{
    return QDateTime(now.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
}

QMap<QString, Usage::Count> Usage::demo(const QDateTime& now)
{
    // The ten-minute slot of now: 14:35 is normally 52500 seconds after midnight, slot 87. The cap
    // at 143 matters on a 25-hour day, when the division can reach 149.
    const qint64 d = std::min<qint64>(midnight(now).secsTo(now) / 600, 143);
    auto run = [](QList<qint64>& slots, qint64 from, qint64 to) {
        for (qint64 slot = from; slot <= to; ++slot)
            slots.append(slot);
    };
    Count claude{152000, 2, {}};
    run(claude.slots, 44, 58);
    run(claude.slots, 68, 82);
    run(claude.slots, std::max<qint64>(0, d - 30), d);
    Count codex{32000, 1, {}};
    run(codex.slots, 52, 62);
    run(codex.slots, std::max<qint64>(0, d - 5), d);
    return {{"claude", claude}, {"codex", codex}};
}
