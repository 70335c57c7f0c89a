/*
 * Drives a Shell against a fake terminal and hand-moved time to check which program it starts,
 * when a finished child is replaced, what reason is shown when it is not, and how a restart goes.
 * A test builds a Rig, calls the Shell, plays the child's end through terminated() on the view,
 * then compares what the view recorded with the Shell's own state. The fake launches nothing, so a
 * started child lives until the test ends it. In the timed tests the VirtualTime comes first, then
 * the Rig, and time moves only by advance(). A last test checks the terminal's colours.
 */
#include "Services/Shell.h"

#include "Model/AppLanguage.h"
#include "fakes/VirtualTime.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records what the service asks of its terminal; the test plays the child's end.
class FakeShellView final : public ShellView {
public:
    QWidget* widget() override { return nullptr; }
    // Reporting problems does not end the child here: the test must still call terminated(), so a
    // failed start takes two steps, the returned problems and then the end.
    std::vector<TerminalProcess::Problem> start(const Launch& launch) override
    {
        starts.push_back(launch);
        return startProblems;
    }
    bool childInForeground() const override { return foreground; }
    void hangUp() override { ++hangUps; }
    void sendText(const QString& text) override { typed += text; }
    void reset() override { ++resets; }
    void applyTheme(const QFont&, const TermTheme&, const std::array<TermTheme::PaletteColor, 16>&) override
    {
        ++themes;
    }

    std::vector<Launch> starts;
    // Handed back on each start until the test changes it, so clear it before a start that should
    // succeed.
    std::vector<TerminalProcess::Problem> startProblems;
    // True stands for the shell itself being in the foreground, false for a program it runs.
    bool foreground = true;
    int hangUps = 0;
    int resets = 0;
    int themes = 0;
    // Collects the text of all calls, so a comparison covers everything typed since the view was
    // made.
    QString typed;
};

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private:
    // One folder serves all tests, as Qt Test runs them on a single object, and files stay from
    // one test to the next. The names used as missing ("nothing", "none", "none either") must
    // therefore never be created.
    QTemporaryDir dir_;

    // Opening for writing truncates, so calling this again with a name already used is harmless.
    // The permissions are set either way, as the executable bit is what the choice of shell turns
    // on.
    QString file(const QString& name, bool executable)
    {
        const QString path = dir_.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("#!/bin/sh\n");
        out.close();
        out.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                      : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The shell is given the view, so `view` is a plain pointer for looking in: do not delete it,
    // and do not use it once the shell is gone.
    struct Rig {
        FakeShellView* view;
        std::unique_ptr<Shell> shell;
    };

    // The raw pointer is taken before the move, which empties `view`. The "home" folder is only a
    // path here and is not created, which is enough because the fake never enters it.
    Rig make(const std::optional<QString>& variable, const QString& fallback)
    {
        auto view = std::make_unique<FakeShellView>();
        FakeShellView* raw = view.get();
        auto shell = std::make_unique<Shell>(std::move(view), Shell::Setting{variable, dir_.filePath("home"), fallback});
        return {raw, std::move(shell)};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The expected reasons are compared as English text.
        setAppLanguage(QStringLiteral("en"));
    }

    void startsTheLoginShell_data()
    {
        QTest::addColumn<QString>("variable"); // a file name in the test folder
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("argv0");

        // The leading dash in argv0 is the Unix convention that tells a shell it is a login shell;
        // the rest is the file name of the executable.
        QTest::newRow("executable $SHELL") << "fish" << "fish" << "-fish";
        QTest::newRow("not executable: the fallback") << "notes" << "sh" << "-sh";
        // A folder normally has execute permission too, so checking that bit alone would take it
        // for a shell.
        QTest::newRow("a folder: the fallback") << "folder" << "sh" << "-sh";
        QTest::newRow("missing: the fallback") << "nothing" << "sh" << "-sh";
    }
    void startsTheLoginShell()
    {
        QFETCH(QString, variable);
        QFETCH(QString, executable);
        QFETCH(QString, argv0);
        file("fish", true);
        file("notes", false);
        QDir(dir_.path()).mkdir("folder");
        // Declared before the rig so that it is destroyed after the shell, which may still hold
        // timers on it.
        VirtualTime time;
        Rig rig = make(dir_.filePath(variable), file("sh", true));
        // Before the first start the title is "zsh" whatever the variable names; the real name
        // replaces it on starting.
        QCOMPARE(rig.shell->title(), QStringLiteral("zsh"));
        QCOMPARE(rig.view->themes, 1);

        rig.shell->startIfNeeded();
        // The second call finds a running shell and must not start another.
        rig.shell->startIfNeeded();
        QCOMPARE(rig.view->starts.size(), size_t(1));
        QCOMPARE(rig.view->starts[0].executable, dir_.filePath(executable));
        QCOMPARE(rig.view->starts[0].argv0, argv0);
        QCOMPARE(rig.view->starts[0].folder, dir_.filePath("home"));
        // Without its dash, "-fish" gives the title "fish".
        QCOMPARE(rig.shell->title(), argv0.mid(1));
        QCOMPARE(rig.shell->startedShell(), dir_.filePath(executable));
        QVERIFY(rig.shell->running());
        QVERIFY(rig.shell->problem().isEmpty());
    }

    // The expected value depends on the machine: /bin/zsh where that is executable, otherwise
    // nothing, since the fallback given here does not exist.
    void unsetVariableMeansZsh()
    {
        QCOMPARE(Shell::chooseShell(std::nullopt, dir_.filePath("none")),
            QFileInfo(QStringLiteral("/bin/zsh")).isExecutable() ? std::optional<QString>(QStringLiteral("/bin/zsh"))
                                                                  : std::nullopt);
    }

    // A shell that lived a while is replaced at once in a reset terminal.
    void exitStartsAFreshShell()
    {
        VirtualTime time;
        Rig rig = make(file("sh", true), QStringLiteral("/nonexistent"));
        rig.shell->startIfNeeded();
        // Exactly one second already counts as having lived a while; the quick exits below end at
        // 0.99 s.
        time.advance(1.0);
        rig.view->terminated(0);
        QCOMPARE(rig.view->starts.size(), size_t(2));
        QCOMPARE(rig.view->resets, 1);
        QVERIFY(rig.shell->running());
    }

    // One that ends within a second is left alone until a restart or the next showing, with
    // its reason on the card; whatever the child's reason for ending, nothing loops.
    void quickExitDoesNotLoop_data()
    {
        QTest::addColumn<std::vector<TerminalProcess::Problem>>("startProblems");
        QTest::addColumn<std::optional<int>>("exitCode");
        // %1 is the shell, %2 its folder.
        QTest::addColumn<QString>("reason");

        QTest::newRow("could not execute")
            << std::vector<TerminalProcess::Problem>{{TerminalProcess::Problem::Execute, EACCES}} << std::optional<int>(127)
            << "Could not start %1: Permission denied";
        // Both problems are listed in the order reported, joined by a semicolon, and they take the
        // place of the exit code in the reason.
        QTest::newRow("could not enter the folder")
            << std::vector<TerminalProcess::Problem>{{TerminalProcess::Problem::EnterFolder, ENOENT},
                                                     {TerminalProcess::Problem::Execute, EACCES}}
            << std::optional<int>(127)
            << "Could not enter the folder %2: No such file or directory; Could not start %1: Permission denied";
        QTest::newRow("ended at once") << std::vector<TerminalProcess::Problem>{} << std::optional<int>(1)
                                       << "it ended at once with code 1";
        // An empty exit code means the child did not exit by itself but was killed.
        QTest::newRow("killed at once") << std::vector<TerminalProcess::Problem>{} << std::optional<int>()
                                        << "it was killed at once";
    }
    void quickExitDoesNotLoop()
    {
        QFETCH(std::vector<TerminalProcess::Problem>, startProblems);
        QFETCH(std::optional<int>, exitCode);
        QFETCH(QString, reason);
        VirtualTime time;
        const QString shell = file("sh", true);
        Rig rig = make(shell, QStringLiteral("/nonexistent"));
        rig.view->startProblems = startProblems;
        // Each child ends 0.99 s after its start.
        Scheduler::Handle ending;
        // Hooked up before the first start, so that a replacement shell would be given an end as
        // well.
        QObject::connect(rig.shell.get(), &Shell::changed, [&] {
            if (rig.shell->running())
                ending = Scheduler::shared().after(0.99, [&] { rig.view->terminated(exitCode); });
        });
        rig.shell->startIfNeeded();
        // Replacing the child at each end would give six starts by now, at 0, 0.99, 1.98, 2.97,
        // 3.96 and 4.95 s.
        time.advance(5);
        QCOMPARE(rig.view->starts.size(), size_t(1));
        QVERIFY(!rig.shell->running());
        QCOMPARE(rig.shell->problem(), QString(reason).replace("%1", shell).replace("%2", dir_.filePath("home")));

        rig.view->startProblems.clear();
        // Stands for the next showing: it tries again and clears the old reason. Time does not
        // move after it, so this child stays alive.
        rig.shell->startIfNeeded();
        QCOMPARE(rig.view->starts.size(), size_t(2));
        QVERIFY(rig.shell->problem().isEmpty());
    }

    // A shell that ends within a few seconds, several times in a row (an rc file that works a
    // while and exits), waits too; a longer life between starts the count again, and so does
    // the next showing. Each start's child ends after its life in the list; past the list it runs.
    void shortLivesInARowStop_data()
    {
        QTest::addColumn<QList<double>>("lives");
        QTest::addColumn<int>("starts");
        QTest::addColumn<bool>("waiting");

        // The ends come at 1.3, 2.6 and 3.9 s, and the third makes the shell wait. The fourth life
        // is left for the start made after that.
        QTest::newRow("1.3 s each") << QList<double>{1.3, 1.3, 1.3, 1.3} << 3 << true;
        QTest::newRow("just under 5 s each") << QList<double>{4.99, 4.99, 4.99, 4.99} << 3 << true;
        // A life of exactly 5 s is not short. The run of short lives goes 1, 2, 0, 1, 2, and the
        // sixth child, past the list, runs on.
        QTest::newRow("a 5 s life between") << QList<double>{1.3, 1.3, 5.0, 1.3, 1.3} << 6 << false;
        QTest::newRow("two short lives") << QList<double>{1.3, 1.3} << 3 << false;
    }
    void shortLivesInARowStop()
    {
        QFETCH(QList<double>, lives);
        QFETCH(int, starts);
        QFETCH(bool, waiting);
        VirtualTime time;
        Rig rig = make(file("sh", true), QStringLiteral("/nonexistent"));
        Scheduler::Handle ending;
        QObject::connect(rig.shell.get(), &Shell::changed, [&] {
            // Position of the newest child's life in the list. The cast to a signed type comes
            // before the subtraction, so no starts gives -1 and not a huge number.
            const qsizetype index = qsizetype(rig.view->starts.size()) - 1;
            if (rig.shell->running() && index < lives.size())
                ending = Scheduler::shared().after(lives[index], [&] { rig.view->terminated(0); });
        });
        rig.shell->startIfNeeded();
        // Longer than any of the lists put together (at most 4 × 4.99 = 19.96 s), so the whole
        // sequence has played out.
        time.advance(60);
        QCOMPARE(int(rig.view->starts.size()), starts);
        QCOMPARE(rig.shell->running(), !waiting);
        QCOMPARE(rig.shell->problem(),
            waiting ? QStringLiteral("it ended 3 times in a row within 5 seconds of its start") : QString());
        if (!waiting)
            return;

        // The fourth short life no longer ends a run of three: the next shell starts.
        rig.shell->startIfNeeded();
        time.advance(60);
        // 3 + 2 = 5: the fourth child takes the last life in the list and ends, and the fifth has
        // none and runs on.
        QCOMPARE(int(rig.view->starts.size()), starts + 2);
        QVERIFY(rig.shell->running());
        QVERIFY(rig.shell->problem().isEmpty());
    }

    // With neither path present the view is not asked to start anything, and the reason names the
    // fallback.
    void nothingToRun()
    {
        VirtualTime time;
        Rig rig = make(dir_.filePath("none"), dir_.filePath("none either"));
        rig.shell->startIfNeeded();
        QVERIFY(rig.view->starts.empty());
        QVERIFY(!rig.shell->running());
        QVERIFY(rig.shell->problem().contains(dir_.filePath("none either")));
    }

    // The shell reads the typed exit; anything else in the foreground is hung up on instead.
    // Either way the fresh shell starts 0.4 s later, and the old one's end starts nothing.
    void restart_data()
    {
        QTest::addColumn<bool>("shellInForeground");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hangUps");

        // Ctrl-C comes first, which drops a half-typed line that "exit" would otherwise be added
        // to. The literal is in two pieces because a \x escape takes in every hex digit after it,
        // and the "e" of "exit" is one.
        QTest::newRow("shell in the foreground") << true << "\x03" "exit\n" << 0;
        QTest::newRow("a program in the foreground") << false << "" << 1;
    }
    void restart()
    {
        QFETCH(bool, shellInForeground);
        QFETCH(QString, typed);
        QFETCH(int, hangUps);
        VirtualTime time;
        Rig rig = make(file("sh", true), QStringLiteral("/nonexistent"));
        rig.shell->startIfNeeded();
        // Well past the one and five second limits, so the old shell's end cannot count as a short
        // life.
        time.advance(10);
        rig.view->foreground = shellInForeground;

        rig.shell->restart();
        QCOMPARE(rig.view->typed, typed);
        QCOMPARE(rig.view->hangUps, hangUps);
        time.advance(0.1);
        // Outside a restart, an end after so long a life would bring a new shell at once; here it
        // must leave that to the restart already under way.
        rig.view->terminated(0);
        // 0.39 s after the restart: still no new start and no reset, so the old output stays until
        // the fresh shell comes.
        time.advance(0.29);
        QCOMPARE(rig.view->starts.size(), size_t(1));
        QCOMPARE(rig.view->resets, 0);
        time.advance(0.01);
        QCOMPARE(rig.view->starts.size(), size_t(2));
        QCOMPARE(rig.view->resets, 1);
        QVERIFY(rig.shell->running());
        // Catches a second start caused late by the old child's end.
        time.advance(5);
        QCOMPARE(rig.view->starts.size(), size_t(2));
    }

    // A restart also gets a shell going after one that could not start.
    void restartAfterAFailure()
    {
        VirtualTime time;
        Rig rig = make(file("sh", true), QStringLiteral("/nonexistent"));
        rig.shell->startIfNeeded();
        // Ends with no time passed, so it counts as a quick exit and the shell waits.
        rig.view->terminated(127);
        QVERIFY(!rig.shell->running());
        // No child is left to stop, so nothing is typed or hung up, yet the fresh shell must still
        // come.
        rig.shell->restart();
        QCOMPARE(rig.view->hangUps, 0);
        QVERIFY(rig.view->typed.isEmpty());
        time.advance(0.4);
        QCOMPARE(rig.view->starts.size(), size_t(2));
        QVERIFY(rig.shell->running());
    }

    void palette()
    {
        const auto palette = TermTheme::palette();
        // Channels run from 0 to 65535 and are cut off, not rounded: 0.36 × 65535 = 23592.6 gives
        // 23592.
        QCOMPARE(palette[0].red, 23592); // 0.36
        QCOMPARE(palette[4].blue, 65535);
        QCOMPARE(palette[13].green, 40631); // 0.62 × 65535 = 40631.7, truncated
        QCOMPARE(TermTheme::current().background, QColor::fromRgbF(0.055f, 0.055f, 0.055f));
    }
};

// Runs without a GUI application, which is enough while the fake's widget() returns null; a test
// that creates a real widget would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
