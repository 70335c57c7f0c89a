#include "Services/Agents.h"

#include "Model/AppLanguage.h"
#include "Model/Showcase.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/ProcessTable.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace {

constexpr double busyShare = 1.5;
constexpr auto bundleFolder = ".app/Contents/MacOS/";

qint64 monotonicMsecs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The worker's memory between scans: working folders and processor-time samples, each keyed by
// the process identifier together with its start time, so that a reused identifier is a new
// process. Only the processes of the last pass are kept.
class Agents::Scanner {
public:
    QList<Session> scan()
    {
        const qint64 now = monotonicMsecs();
        const double boot = ProcessTable::sinceBoot();
        const double ticks = double(ProcessTable::ticksPerSecond());
        std::map<Key, QString> folders;
        std::map<Key, Sample> samples;
        std::map<int, ProcessTable::StatFile> stats;
        QList<Session> sessions;
        for (const ProcessTable::Named& process : ProcessTable::named(&mayMatch)) {
            const Kind* kind = match(QString::fromUtf8(process.name));
            if (!kind)
                continue;
            // A process that has ended since it was listed is left out.
            const std::optional<ProcessTable::Times> times = timesOf(process.pid, stats);
            if (!times)
                continue;
            const qint64 age = std::max<qint64>(0, qint64(boot - double(times->start) / ticks));
            const QString elapsed = elapsedOf(age);
            if (kind->app) {
                sessions.append({process.pid, kind->id, elapsed, {}, true});
                continue;
            }
            const Key key{process.pid, times->start};
            const QString project = folderOf(key);
            if (!project.isEmpty())
                folders[key] = project;
            // On its first sighting a process counts with its share over its whole life.
            bool busy = age > 0 && 100.0 * double(times->used) / ticks / double(age) > busyShare;
            Sample sample{times->used, now, {}};
            if (const auto seen = samples_.find(key); seen != samples_.end()) {
                const qint64 wall = now - seen->second.at;
                if (wall >= 500) {
                    const double share = 100.0 * double(times->used - seen->second.used) / ticks / (wall / 1000.0);
                    busy = share > busyShare;
                    sample.busy = busy;
                } else {
                    // Too short a window to measure: a scan soon after another keeps what
                    // that one measured rather than falling back to the lifetime average.
                    sample = seen->second;
                    busy = sample.busy.value_or(busy);
                }
            }
            samples[key] = sample;
            sessions.append({process.pid, kind->id, elapsed, project, busy});
        }
        folders_ = std::move(folders);
        samples_ = std::move(samples);
        stats_ = std::move(stats);
        return sessions;
    }

private:
    using Key = std::pair<int, qint64>;
    struct Sample {
        qint64 used = 0;
        qint64 at = 0;
        // Whether the share measured from an earlier sample up to this one was busy.
        std::optional<bool> busy;
    };

    // Unreadable folders are not remembered, so the next scan asks again.
    QString folderOf(const Key& key) const
    {
        if (const auto known = folders_.find(key); known != folders_.end())
            return known->second;
        return lastComponent(ProcessTable::workingFolder(key.first));
    }

    // The stat file of a listed agent, opened once and read again each scan; one whose process
    // has gone is opened anew, as its pid may now name another agent.
    std::optional<ProcessTable::Times> timesOf(int pid, std::map<int, ProcessTable::StatFile>& kept)
    {
        auto open = stats_.extract(pid);
        ProcessTable::StatFile file = open ? std::move(open.mapped()) : ProcessTable::StatFile(pid);
        std::optional<ProcessTable::Times> times = file.read();
        if (!times && open) {
            file = ProcessTable::StatFile(pid);
            times = file.read();
        }
        if (times)
            kept.emplace(pid, std::move(file));
        return times;
    }

    std::map<Key, QString> folders_;
    std::map<Key, Sample> samples_;
    std::map<int, ProcessTable::StatFile> stats_;
};

const QList<Agents::Kind>& Agents::kinds()
{
    static const QList<Kind> table{
        {"claude", "Claude Code", "asterisk", QColor::fromRgbF(0.85f, 0.45f, 0.30f), {"claude"}, false},
        {"codex", "Codex", "circle.hexagongrid.fill", QColor::fromRgbF(0.40f, 0.42f, 0.95f), {"codex"}, false},
        {"desk", "Claude", "sparkle", QColor::fromRgbF(0.93f, 0.68f, 0.42f), {"claude"}, true},
    };
    return table;
}

const Agents::Kind* Agents::kindOf(const QString& id)
{
    for (const Kind& kind : kinds())
        if (kind.id == id)
            return &kind;
    return nullptr;
}

QString Agents::Session::place() const
{
    const Kind* own = kindOf(kind);
    if (own && own->app)
        return L("app", "приложение");
    if (!project.isEmpty() && project != "/")
        return project;
    return L("no folder", "без папки");
}

Agents& Agents::shared()
{
    static Agents* instance = new Agents;
    return *instance;
}

Agents::Agents(QObject* parent) : QObject(parent), scanner_(new Scanner)
{
    // One thread: scans never overlap, and the scanner's memory has one user at a time.
    worker_.setMaxThreadCount(1);
}

Agents::~Agents()
{
    worker_.waitForDone();
    delete scanner_;
}

void Agents::watch()
{
    ++watchers_;
    if (timer_.pending() || Showcase::folder())
        return;
    scan();
    timer_ = Scheduler::shared().every(3, [this] { scan(); });
}

void Agents::unwatch()
{
    if (watchers_ > 0 && --watchers_ == 0)
        timer_.cancel();
}

void Agents::scan()
{
    worker_.start([this] {
        const QList<Session> found = detect();
        QMetaObject::invokeMethod(this, [this, found] { publish(found); }, Qt::QueuedConnection);
    });
}

QList<Agents::Session> Agents::detect() { return scanner_->scan(); }

void Agents::waitForScans() { worker_.waitForDone(); }

void Agents::publish(const QList<Session>& sessions)
{
    if (sessions == sessions_)
        return;
    withAnimation(Motion::soft, [&] {
        sessions_ = sessions;
        Q_EMIT changed();
    });
}

void Agents::showcase()
{
    sessions_ = {
        {4, "desk", "06:30:00", {}, true},
        {1, "claude", "04:07:20", "quillmere", true},
        {2, "claude", "12:40", "site", true},
        {3, "codex", "38:12", "ledger", false},
    };
    Q_EMIT changed();
}

qint64 Agents::secondsOf(const QString& elapsed)
{
    qint64 days = 0;
    QString rest = elapsed;
    if (const int dash = elapsed.indexOf('-'); dash >= 0) {
        days = elapsed.left(dash).toLongLong();
        rest = elapsed.mid(dash + 1);
    }
    qint64 seconds = days * 86400;
    const QStringList parts = rest.split(':', Qt::SkipEmptyParts);
    qint64 multiplier = 1;
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        seconds += part->toLongLong() * multiplier;
        multiplier *= 60;
    }
    return seconds;
}

QString Agents::elapsedOf(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    const int hours = int(seconds / 3600 % 24);
    const int minutes = int(seconds / 60 % 60);
    const int rest = int(seconds % 60);
    QString text;
    if (days > 0)
        text = QString::number(days) + '-';
    if (days > 0 || hours > 0)
        text += QString::asprintf("%02d:", hours);
    return text + QString::asprintf("%02d:%02d", minutes, rest);
}

QString Agents::spanOf(qint64 seconds)
{
    if (seconds < 60)
        return L("just now", "только что");
    if (seconds < 3600)
        return QString::number(seconds / 60) + L(" min", " мин");
    return QString::number(seconds / 3600) + L(" h ", " ч ")
        + QString::asprintf("%02d", int(seconds % 3600 / 60)) + L(" min", " мин");
}

bool Agents::mayMatch(std::string_view command)
{
    while (command.size() > 1 && command.back() == '/')
        command.remove_suffix(1);
    const size_t slash = command.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? command : command.substr(slash + 1);
    // Letters beyond ASCII may lower to ASCII ones (the Kelvin sign to "k"): left to `match`.
    char lower[64];
    if (std::any_of(last.begin(), last.end(), [](char c) { return uchar(c) >= 0x80; }))
        return true;
    if (last.size() > sizeof lower)
        return false;
    std::transform(last.begin(), last.end(), lower, [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    const QLatin1StringView name(lower, qsizetype(last.size()));
    for (const Kind& kind : kinds())
        for (const QString& own : kind.commands)
            if (own == name)
                return true;
    return false;
}

const Agents::Kind* Agents::match(const QString& command)
{
    const QString last = lastComponent(command);
    const QString name = last.toLower();
    const bool inBundle = command.contains(QLatin1StringView(bundleFolder));
    const Kind* found = nullptr;
    for (const Kind& kind : kinds()) {
        if (kind.app == inBundle && kind.commands.contains(name)) {
            found = &kind;
            break;
        }
    }
    if (!found || !inBundle)
        return found;
    // Only the bundle's own executable: not a helper, a framework or a tool inside it.
    const QString own = QLatin1StringView(bundleFolder) + last;
    if (!command.endsWith(own) || command.contains("/Frameworks/") || command.contains("Helper"))
        return nullptr;
    return found;
}

QString Agents::lastComponent(const QString& path)
{
    QStringView trimmed(path);
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    if (trimmed == u"/")
        return "/";
    const qsizetype slash = trimmed.lastIndexOf('/');
    return (slash < 0 ? trimmed : trimmed.mid(slash + 1)).toString();
}
