#include "Model/AppLanguage.h"
#include "Platform/ProcessTable.h"
#include "Services/Agents.h"
#include "fakes/VirtualTime.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A copy of a system tool under an agent's name, started in a folder of its own.
struct FakeAgent {
    QProcess process;
    FakeAgent(const QString& folder, const QString& tool, const QString& name, const QString& project,
        const QStringList& arguments)
    {
        const QString copy = folder + "/" + name;
        if (!QFile::exists(copy))
            QFile::copy(tool, copy);
        QDir(folder).mkpath(project);
        process.setProgram(copy);
        process.setArguments(arguments);
        process.setWorkingDirectory(folder + "/" + project);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start();
    }
    ~FakeAgent()
    {
        process.kill();
        process.waitForFinished();
    }
    int pid() const { return int(process.processId()); }
};

const Agents::Session* sessionOf(const Agents& agents, int pid)
{
    for (const Agents::Session& session : agents.sessions())
        if (session.id == pid)
            return &session;
    return nullptr;
}

void scanNow(Agents& agents)
{
    agents.scan();
    agents.waitForScans();
    QCoreApplication::processEvents();
}

} // namespace

class TestAgents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setAppLanguage("en"); }

    void span_data()
    {
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("seconds") << "00:59" << qint64(59) << "just now" << "только что";
        QTest::newRow("one minute") << "01:00" << qint64(60) << "1 min" << "1 мин";
        QTest::newRow("minutes") << "38:12" << qint64(38 * 60 + 12) << "38 min" << "38 мин";
        QTest::newRow("hours") << "04:07:20" << qint64(4 * 3600 + 7 * 60 + 20) << "4 h 07 min" << "4 ч 07 мин";
        QTest::newRow("a day") << "1-00:00:05" << qint64(86405) << "24 h 00 min" << "24 ч 00 мин";
        QTest::newRow("days") << "2-03:04:05" << qint64(2 * 86400 + 3 * 3600 + 4 * 60 + 5) << "51 h 04 min"
                              << "51 ч 04 мин";
        QTest::newRow("unreadable part") << "x:10" << qint64(10) << "just now" << "только что";
        QTest::newRow("empty") << "" << qint64(0) << "just now" << "только что";
    }
    void span()
    {
        QFETCH(QString, elapsed);
        QFETCH(qint64, seconds);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        const Agents::Session session{1, "claude", elapsed, "x", true};
        QCOMPARE(session.seconds(), seconds);
        QCOMPARE(session.span(), english);
        setAppLanguage("ru");
        QCOMPARE(session.span(), russian);
    }

    void listing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("cpu");
        // Whether the quick look keeps the line for matching.
        QTest::addColumn<bool>("looked");
        QTest::newRow("right-aligned, decimal comma")
            << "  812 04:07:20  3,2 /opt/tools/bin/claude" << 812 << "claude" << 3.2 << true;
        QTest::newRow("codex, upper case") << "9 00:01 0.0 CODEX" << 9 << "codex" << 0.0 << true;
        QTest::newRow("signed pid") << "+77 00:01 0.0 claude" << 77 << "claude" << 0.0 << true;
        QTest::newRow("desktop application") << "4 06:30:00 0.1 /Applications/Claude.app/Contents/MacOS/Claude" << 4
                                             << "desk" << 0.1 << true;
        QTest::newRow("unreadable cpu") << "5 00:01 n/a claude" << 5 << "claude" << 0.0 << true;
        QTest::newRow("trailing slashes") << "14 00:01 0 /opt/claude//" << 14 << "claude" << 0.0 << true;
        QTest::newRow("bundle framework") << "6 00:01 0 /Applications/Claude.app/Contents/Frameworks/x.app/Contents/MacOS/claude"
                                          << 6 << "" << 0.0 << true;
        QTest::newRow("tool inside the bundle") << "7 00:01 0 /Applications/Claude.app/Contents/MacOS/tools/claude" << 7
                                                << "" << 0.0 << true;
        QTest::newRow("helper") << "8 00:01 0 /A/Claude Helper.app/Contents/MacOS/Claude Helper" << 8 << "" << 0.0 << false;
        QTest::newRow("codex in a bundle") << "10 00:01 0 /A/Codex.app/Contents/MacOS/codex" << 10 << "" << 0.0 << true;
        QTest::newRow("other program") << "11 00:01 0 bash" << 11 << "" << 0.0 << false;
        QTest::newRow("name that only starts alike") << "15 00:01 0 /usr/bin/claude-helper" << 15 << "" << 0.0 << false;
        QTest::newRow("letters beyond ASCII") << "16 00:01 0 /opt/Сlaude" << 16 << "" << 0.0 << true;
        QTest::newRow("three fields") << "12 00:01 0" << -1 << "" << 0.0 << false;
        QTest::newRow("pid not a number") << "x1 00:01 0 claude" << -1 << "" << 0.0 << true;
        QTest::newRow("pid beyond 32 bits") << "99999999999 00:01 0 claude" << -1 << "" << 0.0 << true;
    }
    void listing()
    {
        QFETCH(QString, line);
        QFETCH(int, pid);
        QFETCH(QString, kind);
        QFETCH(double, cpu);
        QFETCH(bool, looked);
        const QByteArray text = "\n" + line.toUtf8() + "\n\n";
        const QList<Agents::Row> rows = Agents::parseListing(text);
        // The quick look keeps every line that matches, and turns down what cannot.
        const QList<Agents::Row> kept = Agents::parseListing(text, &Agents::mayMatch);
        if (pid < 0) {
            QVERIFY(rows.isEmpty());
            QVERIFY(kept.isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].pid, pid);
        QCOMPARE(rows[0].cpu, cpu);
        const Agents::Kind* matched = Agents::match(rows[0].command);
        QCOMPARE(matched ? matched->id : QString(), kind);
        QCOMPARE(kept.size(), looked ? 1 : 0);
    }

    void commandKeepsSpaces()
    {
        const QList<Agents::Row> rows = Agents::parseListing("3 01:00 0.0 /opt/my tools/claude  x\n");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].elapsed, QString("01:00"));
        QCOMPARE(rows[0].command, QString("/opt/my tools/claude  x"));
    }

    void place_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("place");
        QTest::newRow("project") << "claude" << "site" << "site";
        QTest::newRow("root folder") << "claude" << "/" << "no folder";
        QTest::newRow("no folder") << "codex" << "" << "no folder";
        QTest::newRow("application") << "desk" << "" << "app";
        QTest::newRow("unknown kind") << "other" << "x" << "x";
    }
    void place()
    {
        QFETCH(QString, kind);
        QFETCH(QString, project);
        QFETCH(QString, place);
        QCOMPARE((Agents::Session{1, kind, "00:01", project, true}.place()), place);
    }

    void lastComponent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("last");
        QTest::newRow("folder") << "/home/ann/site" << "site";
        QTest::newRow("trailing slash") << "/home/ann/site/" << "site";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("empty") << "" << "";
    }
    void lastComponent()
    {
        QFETCH(QString, path);
        QFETCH(QString, last);
        QCOMPARE(Agents::lastComponent(path), last);
    }

    void statLine()
    {
        // A name with spaces and brackets of its own does not shift the fields.
        const QByteArray line = "42 (we (i) rd) S 1 42 42 0 -1 4194560 100 0 0 0 7 5 0 0 20 0 1 0 9876 1000 200\n";
        const auto times = ProcessTable::parseStat(line);
        QVERIFY(times);
        QCOMPARE(times->used, qint64(12));
        QCOMPARE(times->start, qint64(9876));
        QVERIFY(!ProcessTable::parseStat("42 (x) S 1 2"));
    }

    // A stat file kept open reads its own process only: once that one has gone it reads
    // nothing, so a reused pid never lends its times to the agent that had it before.
    void statFileKeepsItsProcess()
    {
        QProcess sleeper;
        sleeper.start("/bin/sleep", {"60"});
        QVERIFY(sleeper.waitForStarted());
        const ProcessTable::StatFile file(int(sleeper.processId()));
        const auto first = file.read();
        QVERIFY(first);
        QCOMPARE(file.read()->start, first->start);
        QCOMPARE(ProcessTable::times(int(sleeper.processId()))->start, first->start);
        sleeper.kill();
        QVERIFY(sleeper.waitForFinished());
        QVERIFY(!file.read());
        QVERIFY(!ProcessTable::StatFile(-1).read());
    }

    // Renamed copies of sleep and yes are found as agents with their folders; the one that
    // works is busy, the one that sleeps is not.
    void findsRunningAgents()
    {
        QTemporaryDir scratch;
        FakeAgent idle(scratch.path(), "/bin/sleep", "claude", "quiet-project", {"60"});
        FakeAgent working(scratch.path(), "/usr/bin/yes", "codex", "busy-project", {});
        QVERIFY(idle.process.waitForStarted());
        QVERIFY(working.process.waitForStarted());
        // The listing's share is the process's average: let the worker use some time first.
        QTRY_VERIFY(ProcessTable::times(working.pid()) && ProcessTable::times(working.pid())->used >= 5);

        // A process just started has used its processor for most of its short life; what counts
        // is its share since the scan before, so the sleeper turns idle within a second.
        Agents agents;
        auto settled = [&] {
            scanNow(agents);
            const Agents::Session* sleeper = sessionOf(agents, idle.pid());
            const Agents::Session* worker = sessionOf(agents, working.pid());
            return sleeper && worker && !sleeper->busy && worker->busy;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        // Scans too close together to measure a share keep what the last measurement found,
        // never the sleeper's busy start.
        for (int again = 0; again < 3; ++again)
            QVERIFY(settled());
        const Agents::Session* sleeper = sessionOf(agents, idle.pid());
        const Agents::Session* worker = sessionOf(agents, working.pid());
        QVERIFY(sleeper);
        QVERIFY(worker);
        QCOMPARE(sleeper->kind, QString("claude"));
        QCOMPARE(sleeper->project, QString("quiet-project"));
        QVERIFY(!sleeper->busy);
        QCOMPARE(worker->kind, QString("codex"));
        QCOMPARE(worker->project, QString("busy-project"));
        QVERIFY(worker->busy);

        // An agent that has ended leaves the list at the next scan.
        working.process.kill();
        working.process.waitForFinished();
        scanNow(agents);
        QVERIFY(sessionOf(agents, idle.pid()));
        QVERIFY(!sessionOf(agents, working.pid()));
    }

    void publishesOnlyChanges()
    {
        Agents agents;
        QSignalSpy changes(&agents, &Agents::changed);
        const QList<Agents::Session> one{{1, "claude", "00:01", "a", true}};
        agents.publish(one);
        agents.publish(one);
        QCOMPARE(changes.count(), 1);
        agents.publish({{1, "claude", "00:04", "a", true}});
        QCOMPARE(changes.count(), 2);
    }

    // Each watcher keeps the poll alive: one view going does not stop it for another.
    void pollRunsWhileWatched()
    {
        VirtualTime time;
        Agents agents;
        agents.watch();
        QVERIFY(agents.polling());
        agents.watch();
        QCOMPARE(time.pendingCount(), 1);
        agents.unwatch();
        QVERIFY(agents.polling());
        agents.unwatch();
        QVERIFY(!agents.polling());
        agents.unwatch();
        agents.watch();
        QVERIFY(agents.polling());
        agents.unwatch();
        QVERIFY(!agents.polling());
        agents.waitForScans();
    }

    void showcase()
    {
        Agents agents;
        agents.showcase();
        QCOMPARE(agents.sessions().size(), 4);
        QCOMPARE(agents.sessions()[0].place(), QString("app"));
        QCOMPARE(agents.sessions()[3].span(), QString("38 min"));
        QVERIFY(!agents.sessions()[3].busy);
    }
};

QTEST_GUILESS_MAIN(TestAgents)
#include "tst_agents.moc"
