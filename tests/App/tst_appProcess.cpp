/*
 * Drives the built program from outside: it starts real processes, sends them signals, and judges
 * them by exit status, error output, the stored defaults and the windows xdotool finds.
 * QUILLMERE_BUILD has to name the build folder and DISPLAY a running X server. The cases share one
 * temporary home, so each ends the processes it started before the next case runs; the stopped bus
 * case uses a fresh runtime folder for each of its rows.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The real program on the virtual screen: first launch, a second launch, and SIGTERM.
class TestAppProcess : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home_;
    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home_.filePath("runtime"));
        // Either variable, inherited from the caller, would change what is tested: another Qt
        // platform may show no X11 window for xdotool to find, and the second one selects the
        // demo.
        env.remove("QT_QPA_PLATFORM");
        env.remove("QUILLMERE_SHOWCASE");
        return env;
    }
    QString program() const { return qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere"; }
    QJsonObject defaults() const
    {
        QFile file(home_.filePath("config/Quillmere/defaults.json"));
        // A file that is missing or only half written gives an empty object, so callers can poll
        // this while the program starts.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // Visible top-level windows of `pid` with the settings window's size.
    int settingsWindows(qint64 pid) const
    {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", ""});
        search.waitForFinished();
        int count = 0;
        for (const auto& id : QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            QProcess geometry;
            geometry.start("xdotool", {"getwindowgeometry", id});
            geometry.waitForFinished();
            // The size is SettingsWindow::initialSize and has to follow it; the program's other
            // windows are told apart by this alone.
            if (geometry.readAllStandardOutput().contains("940x640"))
                ++count;
        }
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(home_.filePath("runtime"));
        QFile::setPermissions(home_.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    }

    void launchReopenAndTerminate()
    {
        QProcess first;
        first.setProcessEnvironment(environment());
        first.start(program(), QStringList());
        QVERIFY(first.waitForStarted());
        // The file appears some time after the process starts, so this waits for one of the
        // expected keys before the values are read.
        QTRY_VERIFY_WITH_TIMEOUT(defaults().contains("clipCompact"), 10000);
        // Plain values, as a person editing the file expects them.
        const QJsonObject stored = defaults();
        const QJsonObject expected{
            {"look", 2}, {"style", "glass"}, {"menuStyle", "notch"}, {"playerExtended", true}, {"clipCompact", false}};
        // Further keys in the file are allowed; only the five listed have to match.
        for (auto entry = expected.begin(); entry != expected.end(); ++entry)
            QCOMPARE(stored.value(entry.key()), entry.value());
        QFile file(home_.filePath("config/Quillmere/defaults.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Parsed JSON cannot tell 2 from 2.0, so the raw text is checked too. This also fixes the
        // space after the colon.
        QVERIFY(file.readAll().contains("\"look\": 2,"));
        QCOMPARE(settingsWindows(first.processId()), 0);

        // The first pass takes the count from 0 to 1. The second finds the window already open and
        // must leave it at 1, so a reopen that built another window would fail.
        for (int launch = 0; launch < 2; ++launch) {
            QProcess second;
            second.setProcessEnvironment(environment());
            second.start(program(), QStringList());
            QVERIFY(second.waitForFinished(10000));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(settingsWindows(first.processId()), 1, 10000);
        }

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
        // A process that dies of an unhandled SIGTERM is reported as CrashExit, so a normal exit
        // shows that the program caught the signal and left by itself.
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    void stoppedBus_data()
    {
        // Each row redirects one bus to the stopped daemon and leaves the other as the caller has
        // it.
        QTest::addColumn<QString>("variable");
        QTest::newRow("session") << "DBUS_SESSION_BUS_ADDRESS";
        QTest::newRow("system") << "DBUS_SYSTEM_BUS_ADDRESS";
    }
    // A bus whose daemon is stopped before the start holds nothing up: the islands show, a
    // second launch is answered (it opens the settings), and SIGTERM ends the program, all while
    // the bus stays stopped.
    void stoppedBus()
    {
        QFETCH(QString, variable);
        QProcess daemon;
        // Without forking, the daemon stays the process whose id QProcess knows, which the stop
        // signal needs. Its address has to be read before the stop, since it prints nothing
        // afterwards.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        QVERIFY(daemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        ::kill(pid_t(daemon.processId()), SIGSTOP);
        // A failed check returns from the function at once; the guard still ends the daemon then,
        // before the QProcess itself is destroyed.
        const auto endDaemon = qScopeGuard([&] {
            ::kill(pid_t(daemon.processId()), SIGCONT);
            daemon.kill();
            daemon.waitForFinished();
        });
        QProcessEnvironment variables = environment();
        variables.insert(variable, address);
        // A new folder per row, so the reopen file awaited below can only come from this start.
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        variables.insert("XDG_RUNTIME_DIR", runtime.path());

        QProcess first;
        first.setProcessEnvironment(variables);
        first.start(program(), QStringList());
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath("quillmere/reopen")), 10000);
        QProcess second;
        second.setProcessEnvironment(variables);
        second.start(program(), QStringList());
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(settingsWindows(first.processId()), 1, 10000);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(5000));
        QCOMPARE(first.exitCode(), 0);
    }

    // A running copy that does not answer (here stopped) is not replaced: the launch says why it
    // does not start and fails.
    void stuckCopyIsNotReplaced()
    {
        QProcess stuck;
        stuck.setProcessEnvironment(environment());
        stuck.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/singleInstance", QStringList());
        // The helper is stopped only after it has reported itself as the first copy; it shares the
        // runtime folder with the launch that follows.
        QVERIFY(stuck.waitForReadyRead(10000));
        QCOMPARE(stuck.readLine().trimmed(), "first");
        ::kill(pid_t(stuck.processId()), SIGSTOP);
        QProcess launch;
        launch.setProcessEnvironment(environment());
        launch.start(program(), QStringList());
        // Has to exceed the 5 seconds the program itself waits for an answer, as its message says.
        QVERIFY(launch.waitForFinished(15000));
        ::kill(pid_t(stuck.processId()), SIGCONT);
        // Ended before the results are compared, because a failed comparison would return and skip
        // this.
        stuck.kill();
        stuck.waitForFinished();
        QCOMPARE(launch.exitCode(), 1);
        QVERIFY(launch.readAllStandardError().contains("Quillmere is already running but did not answer within 5 seconds"));
    }

    // A display that opens but has no screen of the number asked for is one that cannot be
    // opened, as far as the user can tell; Qt would abort on it.
    void displayWithoutThatScreen()
    {
        // The pattern drops a screen number if there is one: both ":99" and ":99.0" become
        // ":99.5".
        const QString display = qEnvironmentVariable("DISPLAY").remove(QRegularExpression("\\.\\d+$")) + ".5";
        QProcessEnvironment variables = environment();
        variables.insert("DISPLAY", display);
        QProcess launch;
        launch.setProcessEnvironment(variables);
        launch.start(program(), QStringList());
        QVERIFY(launch.waitForFinished(10000));
        const QString said = QString::fromUtf8(launch.readAllStandardError());
        // An abort inside Qt would show up here as CrashExit.
        QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.exitCode(), 1);
        QVERIFY2(said.startsWith("Quillmere needs an X11 display (or XWayland on a Wayland session), and the display "
                                 + display + " cannot be opened.\n"),
                 qPrintable(said));
    }
};

// The test process opens no display itself; only the programs it starts do.
QTEST_GUILESS_MAIN(TestAppProcess)
#include "tst_appProcess.moc"
