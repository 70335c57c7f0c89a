/*
 * Runs real programs on a TerminalView's pseudo-terminal and judges them by the text on the
 * screen, the signals the view emits and what /proc tells of this process's children. A case
 * either runs a program to its end, often through runToEnd, or starts a raw cat -v with startEcho
 * and reads back the bytes that keys, mouse and paste produced. The children are counted for the
 * whole process, whichever view started them, so init() waits before each case until none is left.
 */
#include "Platform/ChildExitWatch.h"
#include "Sections/Terminal/TerminalView.h"
#include "fakes/FakePasteboard.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

// Child processes on the view's pseudo-terminal.
class TestTerminalChild : public QObject {
    Q_OBJECT
private:
    // Drops the empty rows below the last text, so that an expected screen does not depend on the
    // view's height; empty rows in between stay.
    static QString screenText(const TerminalView& view)
    {
        QStringList lines;
        for (int row = 0; row < view.rows(); ++row)
            lines += view.lineText(row);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines.join(QLatin1Char('\n'));
    }

    // This process's children, and those of them that are zombies.
    static QList<int> children(bool zombiesOnly = false)
    {
        QList<int> result;
        const QString self = QString::number(::getpid());
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            // The entry "." would open /proc/stat, which has another layout, so names must start
            // with a digit.
            if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // The command name stands in parentheses and may hold spaces or parentheses itself, so
            // the split starts after the last one. "12 (a b) S 7 ..." leaves the state S at index
            // 0 and the parent 7 at index 1.
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            // A process that ends between the listing and the read may leave nothing to split,
            // hence the check on the size.
            if (fields.size() > 1 && fields[1] == self.toLatin1() && (!zombiesOnly || fields[0] == "Z"))
                result += entry.toInt();
        }
        return result;
    }

    // Gives the exit code the view reported, or an empty optional when a signal ended the child.
    // 999, which no exit code can be, stands for no report within ten seconds or for more than
    // one. The spy is set up before the start, so that even an immediate end is counted.
    static std::optional<int> runToEnd(TerminalView& view, const QString& script, const QString& folder = {})
    {
        QSignalSpy ended(&view, &TerminalView::processTerminated);
        view.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, {}, {}, folder);
        if (!ended.wait(10000) || ended.size() != 1)
            return 999;
        return ended.at(0).at(0).value<std::optional<int>>();
    }

    // A child that shows every byte it is sent, made visible by cat -v.
    static void startEcho(TerminalView& view)
    {
        // Raw mode keeps the terminal from echoing, from turning a return into a newline and from
        // turning ^C into a signal, so cat gets the bytes as they were sent. `ready` is printed
        // after stty is done; input sent earlier could still be altered.
        view.startProcess(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("stty raw -echo; printf ready; exec cat -v")});
        QTRY_COMPARE_WITH_TIMEOUT(view.lineText(0), QStringLiteral("ready"), 10000);
    }

private Q_SLOTS:
    // Any program may print random bytes (a binary file, a corrupted log): 20 MB of them, seeded,
    // through a real child must leave the view alive and the child's end reported.
    void randomBytesThroughAChild()
    {
        QTemporaryDir dir;
        QFile out(dir.filePath(QStringLiteral("random.bin")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A fixed seed gives the same bytes in each run, so a failure can be repeated.
        std::mt19937 random(20261214);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (int megabyte = 0; megabyte < 20; ++megabyte) {
            for (char& byte : chunk)
                byte = char(random());
            out.write(chunk);
        }
        out.close();
        TerminalView view;
        view.resize(660, 230);
        view.show();
        QSignalSpy ended(&view, &TerminalView::processTerminated);
        view.startProcess(QStringLiteral("/bin/cat"), {out.fileName()});
        QVERIFY(ended.wait(120000));
        // Code 0 means cat got all of its output written; a terminal closed on it midway would
        // have ended it otherwise.
        QCOMPARE(ended.at(0).at(0).value<std::optional<int>>(), std::optional<int>(0));
        // The random bytes may have left the cursor anywhere and odd modes set, so the reset comes
        // before text is looked for on row 0.
        view.resetTerminal();
        view.feed("still here");
        QCOMPARE(view.lineText(0), QStringLiteral("still here"));
    }

    void init()
    {
        // Children of an earlier case are hung up on and reaped in the background.
        QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 10000);
    }

    void outputAndExitStatus_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<std::optional<int>>("exitCode");
        // The doubled backslash leaves the escape for the shell's printf to turn into a newline.
        QTest::newRow("exit code") << "printf 'hi\\nthere'; exit 3" << "hi\nthere" << std::optional<int>(3);
        QTest::newRow("success") << "echo done" << "done" << std::optional<int>(0);
        // The shell kills itself: a signal leaves no exit code, so the optional is empty.
        QTest::newRow("killed") << "echo going; kill -9 $$" << "going" << std::optional<int>();
        // tail writes only once its input has ended, so this output comes just before the child's
        // end.
        QTest::newRow("last words are shown") << "seq 1 300 | tail -n 2" << "299\n300" << std::optional<int>(0);
        QTest::newRow("colours") << "printf '\\033[1;32mgreen\\033[0m'" << "green" << std::optional<int>(0);
    }
    void outputAndExitStatus()
    {
        QFETCH(QString, script);
        QFETCH(QString, screen);
        QFETCH(std::optional<int>, exitCode);
        TerminalView view;
        view.resize(600, 300);
        QCOMPARE(runToEnd(view, script), exitCode);
        QCOMPARE(screenText(view), screen);
        QVERIFY(!view.processRunning());
        // A zombie still has its entry in /proc, so an empty list means the child was reaped, not
        // merely that it ended.
        QTRY_VERIFY(children().isEmpty());
    }

    // Far more output than the terminal's reader holds comes out whole before the end is
    // reported.
    void floodEndsWithItsLastWords()
    {
        TerminalView view;
        view.resize(600, 300);
        QCOMPARE(runToEnd(view, QStringLiteral("seq 1 400000; printf end")), std::optional<int>(0));
        // No newline follows `end`, so the cursor is still on its row.
        const int row = view.cursorPosition().y();
        QCOMPARE(view.lineText(row), QStringLiteral("end"));
        QCOMPARE(view.lineText(row - 1), QStringLiteral("400000"));
        const int back = TerminalView::scrollbackCapacity;
        // The line n rows above `end` holds 400001 - n: 400000 for n = 1. A line lost or doubled
        // on the way would shift the number found this far up.
        QCOMPARE(view.lineText(row - back), QString::number(400001 - back));
    }

    void titleAndFolderReports()
    {
        TerminalView view;
        QSignalSpy titles(&view, &TerminalView::titleChanged);
        QSignalSpy folders(&view, &TerminalView::currentFolderChanged);
        // The two titles use both endings of such a sequence, BEL and ESC backslash. In the folder
        // report %% is printf's own escape, so the view receives %20 and %D0%BF, the latter being
        // the UTF-8 bytes of п, and %s becomes this machine's name.
        runToEnd(view, QStringLiteral("printf '\\033]0;hello\\a'; printf '\\033]2;world\\033\\\\';"
                                      "printf '\\033]7;file://%s/tmp/a%%20b/%%D0%%BF\\a' \"$(hostname)\";"
                                      "printf '\\033]7;file://elsewhere.example/srv\\a'"));
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("hello"));
        QCOMPARE(titles.at(1).at(0).toString(), QStringLiteral("world"));
        QCOMPARE(view.title(), QStringLiteral("world"));
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders.at(0).at(0).toString(), QStringLiteral("/tmp/a b/п"));
        // A folder on another host is reported as an empty one, rather than leaving the previous
        // local folder in place.
        QCOMPARE(folders.at(1).at(0).toString(), QString());
    }

    void longFolderIsReportedWhole()
    {
        TerminalView view;
        QSignalSpy folders(&view, &TerminalView::currentFolderChanged);
        // 305 characters in all, so a report cut at 256 would show. The folder need not exist, and
        // `localhost` counts as this machine.
        const QString folder = QStringLiteral("/tmp/") + QString(300, QLatin1Char('x'));
        runToEnd(view, QStringLiteral("printf '\\033]7;file://localhost%1\\a'").arg(folder));
        QCOMPARE(folders.size(), 1);
        QCOMPARE(folders.at(0).at(0).toString(), folder);
    }

    void sizeFollowsTheView()
    {
        TerminalView view;
        view.show();
        const QSizeF cell = view.cellSize();
        // Rounded up, so that whole pixels never cost a cell: 80 columns of 7.53 pixels need
        // 602.4, and at 602 only 79 would fit.
        view.resize(qCeil(80 * cell.width()), qCeil(24 * cell.height()));
        // Set up after the first resize, so it counts only the second.
        QSignalSpy sizes(&view, &TerminalView::sizeChanged);
        QSignalSpy ended(&view, &TerminalView::processTerminated);
        view.startProcess(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("stty size; read line; stty size")});
        // stty prints rows before columns, while sizeChanged gives columns first: {50, 10} below
        // matches `10 50`.
        QTRY_COMPARE_WITH_TIMEOUT(view.lineText(0), QStringLiteral("24 80"), 10000);
        view.resize(qCeil(50 * cell.width()), qCeil(10 * cell.height()));
        QCOMPARE(sizes.size(), 1);
        QCOMPARE(sizes.at(0), (QVariantList{50, 10}));
        // Releases the shell's `read`, so the second stty runs only after the resize.
        view.sendText(QStringLiteral("\n"));
        QVERIFY(ended.wait(10000));
        // Only the end is compared, as the terminal's echo of the newline also leaves its mark on
        // the screen.
        QVERIFY2(screenText(view).endsWith(QLatin1String("\n10 50")), qPrintable(screenText(view)));
    }

    void launchOptions()
    {
        TerminalView view;
        view.resize(900, 300);
        QTemporaryDir folder;
        const QString before = QDir::currentPath();
        QSignalSpy ended(&view, &TerminalView::processTerminated);
        // A given environment replaces the usual one: TERM comes out empty after the bar. The name
        // `-named` takes the place of the program's path as the first argument, which /proc shows
        // with its NUL separators turned into spaces.
        view.startProcess(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("echo \"$FOO|$TERM\"; pwd; tr '\\0' ' ' </proc/$$/cmdline")},
            {QStringLiteral("FOO=bar baz"), QStringLiteral("PATH=/usr/bin:/bin")}, QStringLiteral("-named"),
            folder.path());
        QVERIFY(ended.wait(10000));
        QCOMPARE(screenText(view),
            QStringLiteral("bar baz|\n%1\n-named -c echo \"$FOO|$TERM\"; pwd; tr '\\0' ' ' </proc/$$/cmdline")
                .arg(QDir(folder.path()).canonicalPath()));
        // Entering the folder concerns the child alone; the program's own current folder must not
        // move.
        QCOMPARE(QDir::currentPath(), before);

        view.resetTerminal();
        // With no environment given, the child is told what kind of terminal it is on.
        QCOMPARE(runToEnd(view, QStringLiteral("echo $TERM $COLORTERM")), std::optional<int>(0));
        QCOMPARE(view.lineText(0), QStringLiteral("xterm-256color truecolor"));
    }

    void problemsAreShownOnTheTerminal()
    {
        TerminalView view;
        view.resize(900, 300);
        QSignalSpy ended(&view, &TerminalView::processTerminated);
        view.startProcess(QStringLiteral("/nonexistent/tool\e[2J"));
        QVERIFY(ended.wait(10000));
        // 127 is the code shells use for a command that was not found.
        QCOMPARE(ended.at(0).at(0).value<std::optional<int>>(), std::optional<int>(127));
        // The escape character is left out of the name, so `[2J` shows as text; let through, it
        // would clear the screen.
        QCOMPARE(view.lineText(0), QStringLiteral("Could not start /nonexistent/tool[2J: No such file or directory"));

        // A folder that cannot be entered is said, and the program runs where it is.
        view.resetTerminal();
        QCOMPARE(runToEnd(view, QStringLiteral("echo still running"), QStringLiteral("/nonexistent")),
            std::optional<int>(0));
        QCOMPARE(screenText(view),
            QStringLiteral("Could not enter the folder /nonexistent: No such file or directory\nstill running"));
    }

    void noDescriptorLeaksIntoTheChild()
    {
        const int open = ::open("/dev/null", O_RDONLY); // deliberately inheritable
        // 0 to 2 are the child's own terminal, so a descriptor among them would prove nothing.
        QVERIFY(open > 2);
        TerminalView view;
        view.resize(600, 300);
        // Listed by the shell itself: a pipeline's own ends would show for a moment, and so does
        // the descriptor the listing reads through, which is gone once it is checked.
        QCOMPARE(runToEnd(view, QStringLiteral("for f in /proc/$$/fd/*; do [ -e \"$f\" ] && printf '%s ' \"${f##*/}\"; done; true")),
            std::optional<int>(0));
        ::close(open);
        QCOMPARE(view.lineText(0), QStringLiteral("0 1 2"));
    }

    // Starting a child leaves the program's memory alone: a forked child would make every page
    // of it copy-on-write, each faulted in again as the program next writes it.
    void startingAChildLeavesTheProgramsMemoryAlone()
    {
        constexpr size_t size = 64 << 20;
        void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        QVERIFY(memory != MAP_FAILED);
        // In small pages, one fault each.
        ::madvise(memory, size, MADV_NOHUGEPAGE);
        // Touches each page before the count starts, so that first-use faults are not part of it.
        std::memset(memory, 1, size);
        TerminalView view;
        view.resize(600, 300);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        QCOMPARE(runToEnd(view, QStringLiteral("echo started")), std::optional<int>(0));
        // Writes each page again; after a fork, each would fault here.
        std::memset(memory, 2, size);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        ::munmap(memory, size);
        const long faults = after.ru_minflt - before.ru_minflt;
        // 64 MB are 16384 pages of 4096 bytes, and copy-on-write would cost about one fault for
        // each. The limit is an eighth, 2048, which leaves room for the faults of the view and the
        // start itself.
        QVERIFY2(faults < long(size / 4096 / 8), qPrintable(QString::number(faults)));
    }

    void replacedChildIsHungUpOnAndReaped()
    {
        TerminalView view;
        QSignalSpy ended(&view, &TerminalView::processTerminated);
        view.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 100")});
        // The first child must exist before it can be replaced.
        QTRY_VERIFY(!children().isEmpty());
        view.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo second")});
        QVERIFY(ended.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 10000);
        // The one report is the second child's; the end of a replaced child is not announced.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(view.lineText(0), QStringLiteral("second"));
    }

    void destroyedViewLeavesNoZombie()
    {
        {
            TerminalView view;
            view.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trap '' HUP; sleep 100")});
            QTRY_VERIFY(!children().isEmpty());
        }
        // What waits for the child belongs to the program until the child is reaped, so that a
        // program that ends first takes it along.
        QCOMPARE(qApp->findChildren<ChildExitWatch*>().size(), 1);
        // Ignoring the hang-up earns the child a kill after a grace period.
        QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 10000);
        // The watch goes with its child; otherwise one would pile up for each view closed this
        // way.
        QTRY_VERIFY(qApp->findChildren<ChildExitWatch*>().isEmpty());
    }

    void viewGoesInTheMiddleOfAFlood()
    {
        {
            TerminalView view;
            view.startProcess(QStringLiteral("/usr/bin/yes"));
            // `yes` never ends by itself. A full scrollback shows the flood is under way, so the
            // view is destroyed with output still arriving.
            QTRY_VERIFY(view.scrollbackLines() == TerminalView::scrollbackCapacity);
        }
        QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 10000);
    }

    void keysReachTheChild_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("seen");
        QTest::newRow("letter") << QByteArray() << int(Qt::Key_A) << 0 << "a" << "a";
        // cat -v writes ^ before a control byte and M- for a byte with the high bit set. é is C3
        // A9 in UTF-8; less 80 these are 43 and 29, that is C and ), hence M-CM-).
        QTest::newRow("unicode") << QByteArray() << int(Qt::Key_unknown) << 0 << "é" << "M-CM-)";
        QTest::newRow("return") << QByteArray() << int(Qt::Key_Return) << 0 << "\r" << "^M";
        // The key sends DEL, shown as ^?, and not the \b its event carries.
        QTest::newRow("backspace") << QByteArray() << int(Qt::Key_Backspace) << 0 << "\b" << "^?";
        QTest::newRow("control c") << QByteArray() << int(Qt::Key_C) << int(Qt::ControlModifier) << "\x03" << "^C";
        // Control with space sends a NUL byte, shown as ^@, although the event's text is a space.
        QTest::newRow("control space") << QByteArray() << int(Qt::Key_Space) << int(Qt::ControlModifier) << " "
                                       << "^@";
        QTest::newRow("alt x") << QByteArray() << int(Qt::Key_X) << int(Qt::AltModifier) << "x" << "^[x";
        QTest::newRow("up") << QByteArray() << int(Qt::Key_Up) << 0 << "" << "^[[A";
        // This mode changes what the arrow keys send from ESC [ to ESC O.
        QTest::newRow("up, application cursor") << QByteArray("\e[?1h") << int(Qt::Key_Up) << 0 << "" << "^[OA";
        // The second parameter is 1 plus the modifiers' bits, where control is 4: 5.
        QTest::newRow("control left") << QByteArray() << int(Qt::Key_Left) << int(Qt::ControlModifier) << ""
                                      << "^[[1;5D";
        QTest::newRow("shift tab") << QByteArray() << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << ""
                                   << "^[[Z";
        QTest::newRow("f1") << QByteArray() << int(Qt::Key_F1) << 0 << "" << "^[OP";
        QTest::newRow("f5") << QByteArray() << int(Qt::Key_F5) << 0 << "" << "^[[15~";
        QTest::newRow("delete") << QByteArray() << int(Qt::Key_Delete) << 0 << "" << "^[[3~";
        // Application keypad digits count up from p for 0, so 5 is u.
        QTest::newRow("keypad 5, application keypad") << QByteArray("\e=") << int(Qt::Key_5) << int(Qt::KeypadModifier)
                                                      << "5" << "^[Ou";
    }
    void keysReachTheChild()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, seen);
        TerminalView view;
        view.resize(600, 200);
        startEcho(view);
        // Fed to the view as if the child had printed it. Sent through cat -v, the escape would
        // come back as visible text and change no mode.
        view.feed(mode);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCoreApplication::sendEvent(&view, &press);
        QTRY_COMPARE_WITH_TIMEOUT(view.lineText(0), QStringLiteral("ready") + seen, 10000);
    }

    void mouseReportsWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("seen");
        QTest::newRow("not asked") << QByteArray() << 0 << "";
        // Each value is one character, offset by 32. The press is button 0, column 2, row 3: a
        // space, a quote (34) and # (35). The release has 3 in place of the button, again #.
        QTest::newRow("normal") << QByteArray("\e[?1000h") << 0 << "^[[M \"#^[[M#\"#";
        // Here the values are plain decimals, and the last letter tells press, M, from release, m.
        QTest::newRow("sgr") << QByteArray("\e[?1000h\e[?1006h") << 0 << "^[[<0;2;3M^[[<0;2;3m";
        QTest::newRow("shift selects instead") << QByteArray("\e[?1000h") << int(Qt::ShiftModifier) << "";
    }
    void mouseReportsWhenAsked()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, modifiers);
        QFETCH(QString, seen);
        TerminalView view;
        view.resize(600, 200);
        startEcho(view);
        view.feed(mode);
        const QSizeF cell = view.cellSize();
        // The middle of the second column and third row, counted from 1 in the reports: 2 and 3.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
            QPoint(qRound(1.5 * cell.width()), qRound(2.5 * cell.height())));
        // The dot marks the end of what was sent. Without it, the rows that expect no report would
        // pass before a stray one could arrive.
        view.sendText(QStringLiteral("."));
        QTRY_COMPARE_WITH_TIMEOUT(view.lineText(0), QStringLiteral("ready") + seen + QStringLiteral("."), 10000);
    }

    void pasteIsBracketedWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("seen");
        // A line break is pasted as the byte the Return key sends.
        QTest::newRow("plain") << QByteArray() << "a\nb" << "a^Mb";
        // The pair \r\n counts as one line break, so it gives a single ^M.
        QTest::newRow("bracketed") << QByteArray("\e[?2004h") << "a\r\nb" << "^[[200~a^Mb^[[201~";
        // The pasted text carries the closing sequence itself. Its escape character and the \x03
        // are dropped, so `[201~` arrives as plain text and the only real end is the view's own.
        QTest::newRow("cannot end the bracket early") << QByteArray("\e[?2004h") << "x\e[201~rm\x03" << "^[[200~x[201~rm^[[201~";
    }
    void pasteIsBracketedWhenAsked()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, clipboard);
        QFETCH(QString, seen);
        TerminalView view;
        view.resize(600, 200);
        startEcho(view);
        view.feed(mode);
        FakePasteboard board;
        board.putText(clipboard);
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        // The paste is read on a worker and arrives after the key.
        QTRY_COMPARE_WITH_TIMEOUT(view.lineText(0), QStringLiteral("ready") + seen, 10000);
        // Shows that nothing else follows the paste, which matters most where no closing bracket
        // is expected.
        view.sendText(QStringLiteral("."));
        QTRY_COMPARE_WITH_TIMEOUT(view.lineText(0), QStringLiteral("ready") + seen + QStringLiteral("."), 10000);
    }

    void largeInputIsWrittenWithoutBlocking()
    {
        TerminalView view;
        view.resize(600, 200);
        QSignalSpy ended(&view, &TerminalView::processTerminated);
        // Nobody reads for a second, so the terminal's input buffer fills and the rest must wait.
        view.startProcess(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("stty raw -echo; echo ready; sleep 1; head -c 300000 | wc -c")});
        QTRY_COMPARE_WITH_TIMEOUT(view.lineText(0), QStringLiteral("ready"), 10000);
        view.sendText(QString(300000, QLatin1Char('y')));
        QVERIFY(ended.wait(20000));
        // In raw mode a newline only moves down, so the count starts below the end of `ready` and
        // has blanks before it.
        QCOMPARE(view.lineText(1).trimmed(), QStringLiteral("300000"));
    }
};

QTEST_MAIN(TestTerminalChild)
#include "tst_terminalChild.moc"
