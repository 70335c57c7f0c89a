/*
 * Runs the built program as a child process, once for each table row, and checks its exit status,
 * standard output and standard error. answers_data supplies the arguments, variables, language and
 * expected results; answers builds a bare environment, starts the program and matches both streams
 * against regular expressions. Help and version end with status 0, a missing or unreachable
 * display with 1 and an unknown argument with 2. QUILLMERE_BUILD must name the folder that holds
 * the binary.
 */
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The built program started the way a user might start it from a terminal, with no display:
// the options answer at once, an argument it does not know is refused, and a start without an
// X11 display says what it needs.
class TestCommandLine : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home_;

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Literal parentheses are escaped because the text is a regular expression. The end of the
        // first line is left open here; the unreachable display row checks that wording.
        const QString noDisplay = "^Quillmere needs an X11 display \\(or XWayland on a Wayland session\\)[^\\n]*\\n"
                                  "To render the demo without a display: QUILLMERE_SHOWCASE=<folder> quillmere\\n$";
        QTest::newRow("help") << QStringList{"--help"} << QStringList{} << "" << 0
                              << "^Usage: quillmere \\[--help\\] \\[--version\\]\\n.*QUILLMERE_SHOWCASE=<folder>" << "^$";
        QTest::newRow("-h, display unreachable") << QStringList{"-h"} << QStringList{"DISPLAY=:97"} << "" << 0
                                                 << "^Usage: quillmere" << "^$";
        QTest::newRow("version") << QStringList{"--version"} << QStringList{} << "" << 0
                                 << "^Quillmere \\d+\\.\\d+\\.\\d+\\n$" << "^$";
        // An unknown argument never starts the program, display or not, whatever follows it.
        const QString unknown = "^quillmere: unknown argument %1\\nUsage: quillmere \\[--help\\] \\[--version\\]\\n$";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << QStringList{} << "" << 2 << "^$"
                                        << unknown.arg("--bogus");
        // The first unknown argument decides: -x is named in the message, and the -v after it
        // prints no version.
        QTest::newRow("unknown option before --version") << QStringList{"-x", "-v"} << QStringList{} << "" << 2
                                                         << "^$" << unknown.arg("-x");
        // The name is pasted into a pattern, so its dot is escaped to match only a dot.
        QTest::newRow("a file name") << QStringList{"notes.txt"} << QStringList{"DISPLAY=:8777"} << "" << 2 << "^$"
                                     << unknown.arg("notes\\.txt");
        QTest::newRow("unknown option, in Russian") << QStringList{"--bogus"} << QStringList{} << "ru" << 2 << "^$"
                                                    << "^quillmere: неизвестный аргумент --bogus\\nЗапуск: quillmere";
        QTest::newRow("no display") << QStringList{} << QStringList{} << "" << 1 << "^$" << noDisplay;
        QTest::newRow("empty DISPLAY") << QStringList{} << QStringList{"DISPLAY="} << "" << 1 << "^$" << noDisplay;
        QTest::newRow("Wayland without XWayland") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << ""
                                                  << 1 << "^$" << noDisplay;
        // Qt would abort on a display it cannot open.
        QTest::newRow("unreachable display") << QStringList{} << QStringList{"DISPLAY=:8777"} << "" << 1 << "^$"
                                             << "^Quillmere needs an X11 display \\(or XWayland on a Wayland session\\), "
                                                "and the display :8777 cannot be opened\\.\\nTo render the demo";
        QTest::newRow("unreachable display, asked for by name")
            << QStringList{} << QStringList{"DISPLAY=:8777", "QT_QPA_PLATFORM=xcb"} << "" << 1 << "^$"
            << "display :8777 cannot be opened";
        QTest::newRow("no display, in Russian") << QStringList{} << QStringList{} << "ru" << 1 << "^$"
                                                << "^Quillmere нужен дисплей X11 .*\\nЧтобы записать демонстрацию без дисплея: "
                                                   "QUILLMERE_SHOWCASE=<папка> quillmere\\n$";
    }
    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(QString, language);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        // The Xs are replaced to make a unique name, so a language stored for one row cannot reach
        // the next.
        QTemporaryDir config(home_.filePath("config-XXXXXX"));
        if (!language.isEmpty()) {
            QVERIFY(QDir().mkpath(config.filePath("Quillmere")));
            // The file object ends with this block, which closes the file and writes its text out
            // before the program starts.
            QFile defaults(config.filePath("Quillmere/defaults.json"));
            QVERIFY(defaults.open(QIODevice::WriteOnly));
            defaults.write(QString(R"({"language": {"string": "%1"}})").arg(language).toUtf8());
        }
        // Starts empty instead of copying the test's own environment, so DISPLAY and
        // WAYLAND_DISPLAY reach the program only when a row sets them.
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        environment.insert("HOME", home_.path());
        environment.insert("XDG_CONFIG_HOME", config.path());
        environment.insert("XDG_RUNTIME_DIR", home_.path());
        // Splits at the first equals sign: DISPLAY=:8777 gives the name DISPLAY and the value
        // :8777, while DISPLAY= gives a variable that is set but empty.
        for (const QString& variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/quillmere", arguments);
        // False after ten seconds or when the program could not be started, so a start that should
        // have been refused but keeps running fails here.
        QVERIFY(program.waitForFinished(10000));
        const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(program.readAllStandardError());
        // Comes before the exit code, which means nothing after a crash; an abort inside Qt is
        // caught here.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // Lets .* run across line breaks, as the help row needs. ^ and $ still stand for the ends
        // of the whole stream, so ^$ rejects any text.
        const auto options = QRegularExpression::DotMatchesEverythingOption;
        QVERIFY2(QRegularExpression(out, options).match(stdOut).hasMatch(), qPrintable(stdOut));
        QVERIFY2(QRegularExpression(err, options).match(stdErr).hasMatch(), qPrintable(stdErr));
        // Nothing started, so nothing was written on the user's behalf.
        if (language.isEmpty())
            QVERIFY(!QFile::exists(config.filePath("Quillmere/defaults.json")));
    }
};

// A QCoreApplication is enough, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandLine.moc"
