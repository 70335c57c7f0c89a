/*
 * Checks how agent sessions are found among the running processes, described in words and
 * published to watchers. The table-driven cases feed fixed text to the functions that read elapsed
 * times, commands, folders and the kernel's process files. The live cases start copies of system
 * tools under agents' names in a temporary folder, scan, and look the sessions up by process id. A
 * scan has to be waited for and its events processed before the sessions are read. The application
 * language outlives a case, so it is put back after each one.
 */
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
    // The kernel names a process after the file it runs, so copying a tool under an agent's name
    // is enough to make it look like that agent.
    FakeAgent(const QString& folder, const QString& tool, const QString& name, const QString& project,
        const QStringList& arguments)
    {
        const QString copy = folder + "/" + name;
        // QFile::copy never overwrites, so a second agent of the same name in the same folder runs
        // the copy already there.
        if (!QFile::exists(copy))
            QFile::copy(tool, copy);
        // The folder must exist before the start, because the child changes into it before it runs
        // the program.
        QDir(folder).mkpath(project);
        process.setProgram(copy);
        process.setArguments(arguments);
        process.setWorkingDirectory(folder + "/" + project);
        // yes writes without end; unread output would otherwise pile up in the test's own memory.
        process.setStandardOutputFile(QProcess::nullDevice());
        // This returns before the child is known to run, so callers use waitForStarted before they
        // rely on it.
        process.start();
    }
    ~FakeAgent()
    {
        // The tools would outlive the case, sleep by up to a minute and yes for good. Waiting
        // after the kill also lets QProcess collect the child before it is destroyed.
        process.kill();
        process.waitForFinished();
    }
    // QProcess gives 0 until the process has started, so ask after waitForStarted.
    int pid() const { return int(process.processId()); }
};

// Null when no session has that process id. Callers look the session up again after a scan instead
// of keeping the pointer across it.
const Agents::Session* sessionOf(const Agents& agents, int pid)
{
    for (const Agents::Session& session : agents.sessions())
        if (session.id == pid)
            return &session;
    return nullptr;
}

// The order matters: the scan is started, then waited for, and only then are pending events run,
// so that what it found is in sessions() when this returns.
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
    // QTest runs this after each data row too. Without it the second row of span would start in
    // Russian, and showcase would not read "38 min".
    void cleanup() { setAppLanguage("en"); }

    // The text is days-hours:minutes:seconds, with days and hours left out when they are zero. The
    // span drops seconds, pads minutes to two digits after hours, and folds days into hours:
    // 2-03:04:05 is 2 × 24 + 3 = 51 h 04 min.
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
        // A part that is no number counts as zero, so only the 10 seconds remain.
        QTest::newRow("unreadable part") << "x:10" << qint64(10) << "just now" << "только что";
        QTest::newRow("empty") << "" << qint64(0) << "just now" << "только что";
    }
    void span()
    {
        QFETCH(QString, elapsed);
        QFETCH(qint64, seconds);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // The fields in order are id, kind, elapsed time, project and busy; only the elapsed time
        // matters here.
        const Agents::Session session{1, "claude", elapsed, "x", true};
        QCOMPARE(session.seconds(), seconds);
        QCOMPARE(session.span(), english);
        // The same session answers in the new language, so the words must be made at each call and
        // not stored with the session.
        setAppLanguage("ru");
        QCOMPARE(session.span(), russian);
    }

    // Hours appear from 3600 seconds on and days from 86400, each part but the days padded to two
    // digits: 86405 is one day and 5 seconds, so 1-00:00:05. The day count grows as needed, as in
    // 123-03:04:05.
    void elapsed_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("elapsed");
        QTest::newRow("start") << qint64(0) << "00:00";
        QTest::newRow("seconds") << qint64(59) << "00:59";
        QTest::newRow("minutes") << qint64(38 * 60 + 12) << "38:12";
        QTest::newRow("an hour") << qint64(3600) << "01:00:00";
        QTest::newRow("hours") << qint64(4 * 3600 + 7 * 60 + 20) << "04:07:20";
        QTest::newRow("a day") << qint64(86405) << "1-00:00:05";
        QTest::newRow("days") << qint64(123 * 86400 + 3 * 3600 + 4 * 60 + 5) << "123-03:04:05";
    }
    void elapsed()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, elapsed);
        // Each row is checked in both directions, so the two functions must stay each other's
        // inverse for these values.
        QCOMPARE(Agents::elapsedOf(seconds), elapsed);
        QCOMPARE(Agents::secondsOf(elapsed), seconds);
    }

    // A command matches by its whole last path component, whatever its case. Inside an application
    // bundle only the main program counts, and as a kind of its own. An empty kind means no match.
    // The quick look may keep a command that matching then refuses, but must not drop one that
    // would match.
    void match_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        // Whether the quick look keeps the command for matching.
        QTest::addColumn<bool>("looked");
        QTest::newRow("name") << "claude" << "claude" << true;
        QTest::newRow("upper case") << "CODEX" << "codex" << true;
        QTest::newRow("path") << "/opt/tools/bin/claude" << "claude" << true;
        QTest::newRow("trailing slashes") << "/opt/claude//" << "claude" << true;
        QTest::newRow("spaces") << "/opt/my tools/claude" << "claude" << true;
        QTest::newRow("desktop application") << "/Applications/Claude.app/Contents/MacOS/Claude" << "desk" << true;
        // The last component is an agent's name here and in the next row, so only the bundle path
        // before it can rule the command out.
        QTest::newRow("bundle framework") << "/Applications/Claude.app/Contents/Frameworks/x.app/Contents/MacOS/claude" << "" << true;
        QTest::newRow("tool inside the bundle") << "/Applications/Claude.app/Contents/MacOS/tools/claude" << "" << true;
        QTest::newRow("helper") << "/A/Claude Helper.app/Contents/MacOS/Claude Helper" << "" << false;
        QTest::newRow("codex in a bundle") << "/A/Codex.app/Contents/MacOS/codex" << "" << true;
        QTest::newRow("other program") << "bash" << "" << false;
        QTest::newRow("name that only starts alike") << "claude-helper" << "" << false;
        // The first letter only looks like a Latin C. The quick look lets it through and the full
        // match refuses it.
        QTest::newRow("letters beyond ASCII") << "Сlaude" << "" << true;
        QTest::newRow("empty") << "" << "" << false;
    }
    void match()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(bool, looked);
        // No match is a null pointer, which the rows write as an empty kind.
        const Agents::Kind* matched = Agents::match(command);
        QCOMPARE(matched ? matched->id : QString(), kind);
        // The quick look takes raw bytes through a view that owns nothing, so the bytes need a
        // variable that outlives the call.
        const QByteArray bytes = command.toUtf8();
        QCOMPARE(Agents::mayMatch(std::string_view(bytes.constData(), size_t(bytes.size()))), looked);
    }

    // The root folder and an empty project both read as no folder, while the desktop application
    // is shown as an app even without a project. A kind that is not known still shows its project.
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
        // The extra brackets keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((Agents::Session{1, kind, "00:01", project, true}.place()), place);
    }

    // A trailing slash is ignored, but the root stays "/" instead of turning empty; place() has
    // its own answer for that value.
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

    void statLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("used"); // -1: the line gives nothing
        QTest::addColumn<qint64>("start");
        // These are the fields that follow the name in a Linux stat line. Counted from the whole
        // line, the 14th and 15th are user and system time, 7 + 5 = 12 used, and the 22nd is the
        // start, 9876.
        const QByteArray fields = " S 1 42 42 0 -1 4194560 100 0 0 0 7 5 0 0 20 0 1 0 9876 1000 200\n";
        QTest::newRow("plain") << "42 (claude)" + fields << qint64(12) << qint64(9876);
        QTest::newRow("spaces and brackets") << "42 (we (i) rd)" + fields << qint64(12) << qint64(9876);
        // The name itself holds what looks like its end and the next fields, so the split has to
        // be at the last closing bracket of the line.
        QTest::newRow("bracket and space last") << "42 (x) S 1)" + fields << qint64(12) << qint64(9876);
        QTest::newRow("line feed in the name") << "42 (a\nb)" + fields << qint64(12) << qint64(9876);
        QTest::newRow("empty name") << "42 ()" + fields << qint64(12) << qint64(9876);
        QTest::newRow("too few fields") << QByteArray("42 (x) S 1 2") << qint64(-1) << qint64(0);
        QTest::newRow("no bracket") << QByteArray("42 x S 1 42 42 0 -1 4194560 100 0 0 0 7 5 0 0 20 0 1 0 9876") << qint64(-1) << qint64(0);
        // One unreadable number refuses the whole line; a partial sum of 5 would pass for a real
        // time.
        QTest::newRow("not a number") << "42 (x)" + QByteArray(fields).replace(" 7 ", " y ") << qint64(-1) << qint64(0);
        // Twenty nines are more than 64 bits can hold, and the line is refused rather than the
        // value wrapped or cut.
        QTest::newRow("past 64 bits") << "42 (x)" + QByteArray(fields).replace(" 9876 ", " 99999999999999999999 ") << qint64(-1) << qint64(0);
        QTest::newRow("nothing after the bracket") << QByteArray("42 (x)") << qint64(-1) << qint64(0);
        QTest::newRow("empty") << QByteArray() << qint64(-1) << qint64(0);
    }
    void statLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, used);
        QFETCH(qint64, start);
        const auto times = ProcessTable::parseStat(line);
        // A refused line shows as -1, which no sum of times can be. The start is compared only for
        // accepted lines, so the 0 in refused rows is a filler.
        QCOMPARE(times ? times->used : -1, used);
        if (times)
            QCOMPARE(times->start, start);
    }

    // Only the line feed that ends the text is taken off; one inside the name belongs to it, so "a
    // (b)\nc\n" keeps its first.
    void commText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("name") << QByteArray("claude\n") << QByteArray("claude");
        QTest::newRow("odd name") << QByteArray("a (b)\nc\n") << QByteArray("a (b)\nc");
        QTest::newRow("no line feed") << QByteArray("codex") << QByteArray("codex");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void commText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, name);
        const std::string_view read = ProcessTable::parseComm(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(QByteArray(read.data(), qsizetype(read.size())), name);
    }

    // Every process is listed with its name as it is, spaces, brackets and line feeds included.
    void listsOddNames()
    {
        // Declared before the agent so that it is destroyed after it: the process is gone before
        // its folder is removed.
        QTemporaryDir scratch;
        // Seven characters, well within the 15 the kernel keeps of a process name, so the whole
        // name can be compared.
        const QString odd = "x) (y\nz";
        FakeAgent process(scratch.path(), "/bin/sleep", odd, "folder", {"60"});
        QVERIFY(process.process.waitForStarted());
        // The filter accepts every name, so the listing alone decides whether the odd one comes
        // through.
        const std::vector<ProcessTable::Named> all = ProcessTable::named([](std::string_view) { return true; });
        const auto found = std::find_if(all.begin(), all.end(), [&](const ProcessTable::Named& named) { return named.pid == process.pid(); });
        QVERIFY(found != all.end());
        QCOMPARE(found->name, odd.toUtf8());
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
        // The start time is fixed for the life of a process, so a second read and a lookup by pid
        // must both give the same value.
        QCOMPARE(file.read()->start, first->start);
        QCOMPARE(ProcessTable::times(int(sleeper.processId()))->start, first->start);
        sleeper.kill();
        // Killing is not enough: an ended child keeps a readable stat file until its parent has
        // collected it, which this wait does.
        QVERIFY(sleeper.waitForFinished());
        QVERIFY(!file.read());
        // A pid that no process can have gives an object that reads nothing.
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
        // Each call makes a new scan, so repeated calls give the agents an earlier scan to measure
        // from. A missing session counts as not settled.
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
        // Looked up afresh, because every settled() call above has scanned again.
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

    // An agent whose folder was removed under it still shows the folder's name, without the
    // kernel's mark for a removed folder; a folder that has that mark in its own name keeps it.
    void removedFolder_data()
    {
        // Linux adds " (deleted)" to the path of a removed working directory. In the last row the
        // path therefore ends in the mark twice, and just one may be taken off.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("removed");
        QTest::newRow("removed") << "gone-project" << true;
        QTest::newRow("named like the mark") << "site (deleted)" << false;
        QTest::newRow("named like the mark, removed") << "site (deleted)" << true;
    }
    void removedFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, removed);
        QTemporaryDir scratch;
        FakeAgent agent(scratch.path(), "/bin/sleep", "claude", folder, {"60"});
        QVERIFY(agent.process.waitForStarted());
        // rmdir takes only an empty folder. This one is empty because the copied tool lies beside
        // it, and Linux allows the removal while a process works in it.
        if (removed)
            QVERIFY(QDir(scratch.path()).rmdir(folder));
        Agents agents;
        scanNow(agents);
        const Agents::Session* session = sessionOf(agents, agent.pid());
        QVERIFY(session);
        QCOMPARE(session->project, folder);
    }

    void publishesOnlyChanges()
    {
        Agents agents;
        QSignalSpy changes(&agents, &Agents::changed);
        const QList<Agents::Session> one{{1, "claude", "00:01", "a", true}};
        agents.publish(one);
        agents.publish(one);
        QCOMPARE(changes.count(), 1);
        // Only the elapsed time differs from the list before, and that is enough to announce a
        // change.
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
        // Two watchers share a single timer.
        QCOMPARE(time.pendingCount(), 1);
        agents.unwatch();
        QVERIFY(agents.polling());
        agents.unwatch();
        QVERIFY(!agents.polling());
        // One unwatch too many must leave the count at 0. If it fell to -1, the next watch would
        // only bring it back to 0 and polling would not start.
        agents.unwatch();
        agents.watch();
        QVERIFY(agents.polling());
        agents.unwatch();
        QVERIFY(!agents.polling());
        // Waits for scans that watching may have begun, before the agents are destroyed.
        agents.waitForScans();
    }

    // The showcase fills the list without a scan, so its order and values are fixed: the desktop
    // application comes first and an idle session last.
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

// No window is needed, but the processes and queued results need an event loop, which the core
// application provides.
QTEST_GUILESS_MAIN(TestAgents)
#include "tst_agents.moc"
