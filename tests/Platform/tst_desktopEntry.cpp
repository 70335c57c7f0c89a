/*
 * Checks how desktop entries are split into arguments, parsed, looked up by id and listed, and how
 * a live list keeps up with its folders. The rules build on each other: a command line must split
 * before an entry parses, and an entry must parse before a lookup or listing returns it.
 * Table-driven tests take their rows from the slot with the same name plus _data, while the file
 * tests build throwaway folders whose order decides which entry wins. The last test drives a
 * virtual clock, so each folder change has to be noticed before time is advanced.
 */
#include "Platform/DesktopEntry.h"
#include "Platform/InstalledEntries.h"
#include "fakes/BoundedRun.h"
#include "fakes/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QByteArray chatEntry = "[Desktop Entry]\nType=Application\nName=Chat\nExec=chat\n";
const QByteArray player = "[Desktop Entry]\nType=Application\nName=Player\nExec=player\n";

// Creates missing parent folders and replaces any earlier content. The file is closed on return,
// so the text is on disk for the next lookup. A failed QVERIFY here leaves only this helper; the
// calling test runs on, though it is marked as failed.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestDesktopEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arguments_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        // With no file to open, %u vanishes completely and leaves no empty argument behind.
        QTest::newRow("plain") << "telegram-desktop -- %u" << QStringList{"telegram-desktop", "--"} << true;
        QTest::newRow("field codes go") << "app %F --new-window %i %c %k" << QStringList{"app", "--new-window"} << true;
        QTest::newRow("percent stays") << "app --rate=50%%" << QStringList{"app", "--rate=50%"} << true;
        QTest::newRow("quoted with spaces") << "\"/opt/My App/run\" --x" << QStringList{"/opt/My App/run", "--x"} << true;
        QTest::newRow("escapes in quotes") << "sh -c \"echo \\\"\\$HOME\\\" \\\\ \\`\""
                                           << QStringList{"sh", "-c", "echo \"$HOME\" \\ `"} << true;
        QTest::newRow("empty quoted argument") << "app \"\" b" << QStringList{"app", "", "b"} << true;
        QTest::newRow("no shell: separators are text") << "app ; rm -rf ~ && x | y"
                                                      << QStringList{"app", ";", "rm", "-rf", "~", "&&", "x", "|", "y"} << true;
        QTest::newRow("unbalanced quote") << "app \"open" << QStringList() << false;
        // An unknown code rejects the whole line, unlike the known ones above, which are dropped.
        QTest::newRow("unknown field code") << "app %z" << QStringList() << false;
        QTest::newRow("trailing percent") << "app %" << QStringList() << false;
        // Once %U is dropped no program is left to run, so the result is no value, not an empty
        // list.
        QTest::newRow("only field codes") << "%U" << QStringList() << false;
        QTest::newRow("empty") << "" << QStringList() << false;
    }
    void arguments()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        const auto got = DesktopEntry::arguments(exec);
        // A mismatch returns from the test here, so the dereference below is reached only when
        // there is a value. Rows marked invalid never have their list compared.
        QCOMPARE(got.has_value(), valid);
        if (valid)
            QCOMPARE(*got, arguments);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("exec");
        const QString head = "[Desktop Entry]\nType=Application\nName=Chat\n";
        QTest::newRow("application") << head + "Exec=chat %U\nIcon=chat\n" << true << "chat %U";
        // The text holds a backslash and an s, which the parser turns into a space before exec is
        // stored.
        QTest::newRow("escaped value") << head + "Exec=chat\\s--fast\n" << true << "chat --fast";
        QTest::newRow("other groups ignored") << head + "Exec=chat\n[Desktop Action New]\nExec=evil\n" << true << "chat";
        QTest::newRow("a link is not launched") << "[Desktop Entry]\nType=Link\nExec=chat\n" << false << "";
        QTest::newRow("hidden") << head + "Exec=chat\nHidden=true\n" << false << "";
        QTest::newRow("no exec") << head << false << "";
        // The quote is never closed, so arguments() could not split this line and the entry is
        // refused when parsed, not at launch.
        QTest::newRow("broken exec") << head + "Exec=\"chat\n" << false << "";
        QTest::newRow("keys before the group") << "Exec=evil\n" + head + "Exec=chat\n" << true << "chat";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, exec);
        const auto entry = DesktopEntry::parse("org.example.Chat", text);
        QCOMPARE(entry.has_value(), found);
        if (found) {
            QCOMPARE(entry->exec, exec);
            QCOMPARE(entry->name, QString("Chat"));
        }
    }

    void findsOnlyExactIds()
    {
        // The first folder takes precedence over the second because of the order in the folders
        // list below.
        QTemporaryDir first;
        QTemporaryDir second;
        const QByteArray chat = "[Desktop Entry]\nType=Application\nName=Chat\nExec=chat\n";
        write(second.filePath("org.example.Chat.desktop"), chat);
        // A subfolder becomes part of the id with a dash, so kde/editor.desktop is found as
        // kde-editor.
        write(second.filePath("kde/editor.desktop"), "[Desktop Entry]\nType=Application\nName=Ed\nExec=ed\n");
        write(first.filePath("org.example.Mail.desktop"), "[Desktop Entry]\nType=Application\nName=Mail\nHidden=true\n");
        write(second.filePath("org.example.Mail.desktop"), "[Desktop Entry]\nType=Application\nName=Mail\nExec=mail\n");
        const QStringList folders{first.path(), second.path()};

        QCOMPARE(DesktopEntry::find("org.example.Chat", folders)->exec, QString("chat"));
        QCOMPARE(DesktopEntry::find("kde-editor", folders)->exec, QString("ed"));
        // The first folder's hidden entry hides the later one.
        QVERIFY(!DesktopEntry::find("org.example.Mail", folders));
        // A prefix, another letter case or the last part alone must not match, nor must
        // kde/editor, although a file exists at that relative path.
        for (const char* id : {"org.example", "org.example.chat", "Chat", "../second/org.example.Chat",
                               "kde/editor", ".hidden", ""})
            QVERIFY2(!DesktopEntry::find(id, folders), id);

        // Listing every installed entry follows the same rules, and keeps the window class.
        write(second.filePath("org.example.Chat.desktop"), chat + "StartupWMClass=chat-window\n");
        QStringList listed;
        for (const DesktopEntry& entry : DesktopEntry::installed(folders))
            listed.append(entry.id + "/" + entry.startupWMClass);
        // Sorted so that the comparison does not depend on the order in which folders are read.
        listed.sort();
        // Mail is missing because its hidden entry in the first folder also covers the launchable
        // one in the second. An entry without a window class leaves nothing after the slash.
        QCOMPARE(listed, QStringList({"kde-editor/", "org.example.Chat/chat-window"}));
    }

    // Any program can put a pipe or a device where an entry is looked for (a player names its
    // own entry): looking it up ends at once, finds nothing there, and the entries beside it are
    // still listed. A link to a real entry is an entry.
    void strangeFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("found");
        QTest::newRow("pipe") << "pipe" << false;
        QTest::newRow("link to an endless device") << "zero" << false;
        QTest::newRow("larger than an entry") << "large" << false;
        QTest::newRow("link to an entry") << "link" << true;
    }
    void strangeFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, found);
        QTemporaryDir dir;
        write(dir.filePath("org.example.Chat.desktop"), chatEntry);
        const QString path = dir.filePath("org.example.Player.desktop");
        if (kind == "pipe") {
            // Opening a pipe for reading normally blocks until something writes to it, and nothing
            // does here.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "large") {
            // The comment value alone is largestFile bytes long, so the other keys push the file
            // over the limit. The entry is otherwise well formed, leaving size as the reason to
            // refuse it.
            write(path, player + "Comment=" + QByteArray(DesktopEntry::largestFile, 'x') + "\n");
        } else {
            // The target lies under the searched folder too, so the checks below ask whether ids
            // are contained instead of comparing the whole list.
            write(dir.filePath("real/player.desktop"), player);
            QVERIFY(QFile::link(dir.filePath("real/player.desktop"), path));
        }
        const QStringList folders{dir.path()};
        // The lambda gives one combined verdict, since the QtTest macros use a bare return and
        // would not compile in a function returning bool.
        QVERIFY(boundedRun([&] {
            QStringList listed;
            for (const DesktopEntry& entry : DesktopEntry::installed(folders))
                listed << entry.id;
            return DesktopEntry::find("org.example.Player", folders).has_value() == found
                && listed.contains("org.example.Chat") && listed.contains("org.example.Player") == found;
        }));
    }

    // The installed entries are read on a worker, and read again once the folders settle after
    // an application is installed, in a subfolder too, or removed.
    void installedEntriesFollowTheFolders()
    {
        VirtualTime time;
        QTemporaryDir dir;
        write(dir.filePath("apps/org.example.Chat.desktop"), chatEntry);
        const QString later = dir.filePath("later");
        // The folder named later does not exist yet, and it is listed first so that its entries
        // will win over those in apps.
        InstalledEntries entries({later, dir.filePath("apps")});
        QSignalSpy read(&entries, &InstalledEntries::changed);
        QVERIFY(!entries.ready());
        QVERIFY(read.wait());
        // Asks for the list afresh on each call, so it shows the state after the latest read.
        const auto ids = [&] {
            QStringList list;
            for (const DesktopEntry& entry : entries.list())
                list << entry.id;
            list.sort();
            return list;
        };
        QCOMPARE(ids(), QStringList{"org.example.Chat"});

        write(dir.filePath("apps/kde/player.desktop"), player);
        // This hidden entry comes from the folder with precedence, so Chat disappears although its
        // file in apps is untouched.
        write(later + "/org.example.Chat.desktop", "[Desktop Entry]\nType=Application\nName=Chat\nHidden=true\n");
        // The folder change arrives in real time through the event loop. Advancing the virtual
        // clock before a timer is pending would move it past nothing.
        QTRY_VERIFY(time.pendingCount() > 0);
        // Half the settling time must not trigger a read, so the count stays at the one from the
        // start. The full period that follows is enough even if a late change restarted the wait.
        time.advance(InstalledEntries::settle / 2);
        QCOMPARE(read.count(), 1);
        time.advance(InstalledEntries::settle);
        QVERIFY(read.wait());
        QCOMPARE(ids(), QStringList{"kde-player"});

        QVERIFY(QFile::remove(dir.filePath("apps/kde/player.desktop")));
        QTRY_VERIFY(time.pendingCount() > 0);
        time.advance(InstalledEntries::settle);
        QVERIFY(read.wait());
        // Chat is still hidden by the entry in later, so removing the player leaves nothing.
        QCOMPARE(ids(), QStringList());
    }
};

// Runs without a display but still provides the event loop that the signal waits need.
QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopEntry.moc"
