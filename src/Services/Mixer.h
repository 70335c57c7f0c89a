#pragma once

#include "Platform/RunningApps.h"
#include "Platform/Scheduler.h"
#include "Platform/SoundServer.h"
#include "Services/AppTap.h"
#include "Services/TapRecord.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <memory>

// The volume of each application: the applications that make or made sound (and the running
// players, browsers and call applications), a level 0...1 for each one turned down, and a tap
// per turned-down application. Main thread only.
class Mixer : public QObject {
    Q_OBJECT
public:
    struct App {
        // What people know as one application: the one whose window plays, else the one its
        // streams name (their application id, else their application name, else their program).
        QString id;
        QString name;
        QIcon icon;
        // The application's streams, ascending; empty for one listed only because it runs.
        QList<quint32> objects;
        bool operator==(const App& other) const { return id == other.id && name == other.name && objects == other.objects; }
    };

    static Mixer& shared();
    Mixer(SoundServer& server, RunningApps& running, TapRecord record, QObject* parent = nullptr);
    ~Mixer() override;

    const QList<App>& apps() const { return apps_; }
    const QHash<QString, double>& levels() const { return levels_; }
    bool refused() const { return refused_; }
    const QString& problem() const { return problem_; }
    // The volumes kept for the next start; for tests.
    const TapRecord& record() const { return record_; }

    void watch();
    void unwatch();
    void refresh();
    // The application's level as the server has it (its loudest stream, as pactl prints it), so
    // that a change made elsewhere shows; the level set here where the two agree, or while it
    // has no stream; 1 for an application never turned down.
    double level(const App& app) const;
    void setLevel(double level, const App& app);
    // Removes every tap and level and gives each application its volume back (the Reset
    // button).
    void reset();
    // The same, writing the volumes back before it returns (at most a second): the program's
    // end, when no event loop runs any more, as the server would otherwise keep the turned-down
    // volumes for the applications' next streams; the record on disk is up to date once it
    // returns.
    void resetNow();
    void outputChanged();
    // Writes back what taps left behind when the program last ended without restoring.
    void recover();
    void showcase();

    bool timerRunning() const { return timer_.pending(); }
    bool tapped(const QString& id) const { return taps_.count(id) > 0; }

    // Whether `prefix` begins `id` up to a '.' or its end ("org.mozilla.firefox" begins
    // "org.mozilla.firefox.tab", not "org.mozilla.firefoxfork").
    static bool begins(const QString& id, const QString& prefix);

Q_SIGNALS:
    void changed();

private:
    struct Running {
        qint64 pid;
        QString id;
        QString desktopId;
    };
    QList<Running> running() const;
    QString appOf(const SoundStream& stream, const QList<Running>& running, const Running** matched = nullptr) const;
    // The application a stream that says it belongs to `bid` is listed under.
    QString owner(const QString& bid, qint64 pid, const QList<Running>& running, const Running** matched = nullptr) const;
    void adoptPrograms(const QList<Running>& apps);
    void listen();
    void streamsChanged();
    void rest();
    void drop(const QString& id);
    void settled(const QString& id, int token, bool written);
    void unsettled(const QString& id, const QStringList& groups);
    void rebuild(const App& app, double level);
    void settle();
    std::pair<QString, QIcon> looks(const QString& desktopId);

    SoundServer& server_;
    RunningApps& runningApps_;
    TapRecord record_;
    QList<App> apps_;
    QHash<QString, double> levels_;
    // The level each listed application's streams are at; absent for one without a stream.
    QHash<QString, double> heardLevels_;
    bool refused_ = false;
    QString problem_;
    std::map<QString, std::unique_ptr<AppTap>> taps_;
    // Applications whose volume is being given back, until the server confirms it: a stream of
    // theirs that still comes at the turned-down volume (the server's memory of it, read before
    // the restore reached it) gets the original.
    struct Settling {
        ChannelVolumes original;
        float gain;
        int token;
        // The keys the server remembers the application's volume under.
        QStringList groups;
    };
    QHash<QString, Settling> settling_;
    int restores_ = 0;
    // Applications left turned down, until one of their streams is restored: by an earlier run,
    // or by a restore the server did not confirm (it went away).
    QSet<QString> leftovers_;
    // The keys the server remembers such applications' volumes under, where known: written as
    // soon as the server answers, before the application plays again.
    QHash<QString, QStringList> leftoverGroups_;
    QSet<QString> heard_;
    Scheduler::Handle timer_;
    int watchers_ = 0;
    bool listening_ = false;
    bool showcased_ = false;
    QHash<QString, std::pair<QString, QIcon>> looks_;
};
