/*
 * Checks the desktop entry that starts the program at login: how its command is quoted, which
 * program it names, and how the file is written and removed. AutostartEntry gets a folder and a
 * function that names the program; setEnabled(true) calls that function, writes the quoted answer
 * as the Exec line and returns whether it worked. The folders here lie in temporary directories,
 * so the user's own entries stay untouched.
 */
#include "Platform/LoginItem.h"
#include "Platform/UnixSignals.h"
#include "fakes/FileSizeLimit.h"

#include <QTemporaryDir>
#include <QtTest>

class TestLoginItem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the tests: a write past the file size limit raises a signal that by default ends
    // the process, while fullDiskKeepsTheEntry needs the write to fail and return.
    void initTestCase() { UnixSignals::failWritesPastSizeLimit(); }

    void execArgumentQuoting_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/usr/bin/quillmere" << R"("/usr/bin/quillmere")";
        QTest::newRow("space") << "/home/a b/quillmere" << R"("/home/a b/quillmere")";
        // Two layers of escaping apply: quoting puts a backslash before the quote mark, then the
        // desktop file's string rules double that backslash.
        QTest::newRow("quote") << R"(/x/"q"/app)" << R"("/x/\\"q\\"/app")";
        QTest::newRow("dollar and backtick") << "/x/$HOME/`id`" << R"("/x/\\$HOME/\\`id\\`")";
        // One backslash becomes two by quoting and four by the string rules.
        QTest::newRow("backslash") << R"(/x/a\b)" << R"("/x/a\\\\b")";
        // A single percent sign would start a field code in an Exec line, so a literal one is
        // doubled.
        QTest::newRow("percent") << "/x/100%/app" << R"("/x/100%%/app")";
    }
    void execArgumentQuoting()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(AutostartEntry::quoteExecArgument(argument), quoted);
    }

    void programStartedAtLogin_data()
    {
        QTest::addColumn<QString>("appImage");
        QTest::addColumn<QString>("installedExec");
        QTest::addColumn<QString>("program");
        const QString running = "/home/u/src/quillmere/build/quillmere";
        QTest::newRow("from the build") << "" << "" << running;
        QTest::newRow("installed entry") << "" << "quillmere" << "quillmere";
        QTest::newRow("installed with a field code") << "" << "/usr/bin/quillmere %U" << "/usr/bin/quillmere";
        // The quote never closes, so the entry yields no program and the running one is used.
        QTest::newRow("broken installed entry") << "" << "\"quillmere" << running;
        QTest::newRow("app image wins") << "/home/u/Quillmere.AppImage" << "quillmere" << "/home/u/Quillmere.AppImage";
    }
    void programStartedAtLogin()
    {
        QFETCH(QString, appImage);
        QFETCH(QString, installedExec);
        QFETCH(QString, program);
        QCOMPARE(AutostartEntry::program(appImage, installedExec, "/home/u/src/quillmere/build/quillmere"), program);
    }

    void lineBreakCannotBeQuoted()
    {
        // A line break would end the Exec line and make the rest a line of its own, so quoting
        // gives no value and setEnabled below fails without leaving an entry.
        QCOMPARE(AutostartEntry::quoteExecArgument("/x/a\nExec=evil"), std::nullopt);
        QTemporaryDir dir;
        AutostartEntry entry(dir.filePath("autostart"), [] { return QStringLiteral("/x/a\nb"); });
        QVERIFY(!entry.setEnabled(true));
        QVERIFY(!entry.enabled());
    }

    // A full disk leaves the entry written before as it was, and the change says it failed.
    void fullDiskKeepsTheEntry()
    {
        QTemporaryDir dir;
        QString program = "/opt/quillmere";
        // The program is captured by reference, so that changing it below changes what the next
        // setEnabled writes.
        AutostartEntry entry(dir.filePath("autostart"), [&program] { return program; });
        QVERIFY(entry.setEnabled(true));
        const auto contents = [&entry] {
            QFile file(entry.path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = contents();
        // This path alone is over 8,000 characters, so the new entry cannot fit within the 4,096
        // bytes allowed below.
        program = "/opt/" + QString(8192, u'q') + "/quillmere";
        {
            const FileSizeLimit full(4096);
            QVERIFY(!entry.setEnabled(true));
        }
        QCOMPARE(contents(), before);
        // An unfinished file left beside the entry under another visible name would show up here.
        QCOMPARE(QDir(dir.filePath("autostart")).entryList(QDir::Files), QStringList{"quillmere.desktop"});
    }

    void enableWritesEntryAndDisableRemovesIt()
    {
        QTemporaryDir dir;
        // Looking for the program reads the application folders: only writing the entry asks.
        int asked = 0;
        AutostartEntry entry(dir.filePath("autostart"), [&asked] {
            ++asked;
            return QStringLiteral("/opt/My Apps/quillmere");
        });
        QVERIFY(!entry.enabled());
        QCOMPARE(asked, 0);
        QVERIFY(entry.setEnabled(true));
        QCOMPARE(asked, 1);
        QVERIFY(entry.enabled());
        QFile file(entry.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        // The line breaks on both sides make this match the whole line, not a part of one.
        QVERIFY(text.contains("\nExec=\"/opt/My Apps/quillmere\"\n"));
        QVERIFY(entry.setEnabled(false));
        QVERIFY(!entry.enabled());
        // Disabling what is already gone counts as success.
        QVERIFY(entry.setEnabled(false));
    }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginItem.moc"
