#include "Platform/ProcessTable.h"
#include "Platform/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A pid that named a process a moment ago and names none now.
qint64 endedPid()
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    child.waitForFinished();
    return child.processId() > 0 ? child.processId() : 0;
}

// A child that has exited and that this process has not collected yet, as a program killed a
// moment ago stays until its parent collects it; collected when this ends.
class Zombie {
public:
    Zombie() : pid_(::fork())
    {
        if (pid_ == 0)
            ::_exit(0);
        siginfo_t info {};
        ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT);
    }
    ~Zombie() { ::waitpid(pid_, nullptr, 0); }
    Zombie(const Zombie&) = delete;
    Zombie& operator=(const Zombie&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_;
};

} // namespace

class TestScratchFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A hidden private folder beside the file, named in a record while it exists; both go with
    // the object, whatever the folder holds.
    void recordedWhileItExists()
    {
        QTemporaryDir place;
        const QString records = place.filePath("data/Quillmere/scratch");
        QString path;
        {
            ScratchFolder scratch(QFile::encodeName(place.filePath("films")), records);
            QVERIFY(!scratch.valid());
        }
        QVERIFY(QDir().mkpath(place.filePath("films")));
        {
            ScratchFolder scratch(QFile::encodeName(place.filePath("films")), records);
            QVERIFY(scratch.valid());
            path = scratch.path();
            QVERIFY(QFileInfo(path).fileName().contains(QRegularExpression("^\\.quillmere-[A-Za-z0-9]{6}$")));
            struct stat status {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
            QCOMPARE(status.st_mode & 0777, mode_t(0700));
            // The records' folder and the data folder made for them are the owner's alone too.
            for (const QString& folder : {records, place.filePath("data/Quillmere")}) {
                QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
                QCOMPARE(status.st_mode & 0777, mode_t(0700));
            }
            write(scratch.filePath("output.mp4"), "partial");
            const QStringList recorded = entries(records);
            QCOMPARE(recorded.size(), 1);
            QVERIFY(recorded[0].startsWith(QString::number(::getpid()) + '-'));
            QFile record(QDir(records).filePath(recorded[0]));
            QVERIFY(record.open(QIODevice::ReadOnly));
            QCOMPARE(QFile::decodeName(record.readAll()), path);
            // The program's own folders are never leftovers while it runs.
            QCOMPARE(ScratchFolder::removeLeftovers(records), 0);
            QVERIFY(QFileInfo::exists(scratch.filePath("output.mp4")));
        }
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(entries(records), QStringList());
        QCOMPARE(entries(place.filePath("films")), QStringList());
    }

    // In a folder whose name is no UTF-8 the scratch folder is made, reached and removed by its
    // bytes, and so is one that an ended process left there.
    void folderThatIsNoUtf8()
    {
        QTemporaryDir place;
        const QString records = place.filePath("records");
        const QByteArray odd = QFile::encodeName(place.path()) + "/dir\xff";
        QCOMPARE(::mkdir(odd.constData(), 0700), 0);
        QByteArray made;
        {
            ScratchFolder scratch(odd, records);
            QVERIFY(scratch.valid());
            made = scratch.place();
            QVERIFY(made.startsWith(QByteArray(odd + "/.quillmere-")));
            write(scratch.filePath("output.png"), "partial");
            struct stat status {};
            QCOMPARE(::stat(QByteArray(made + "/output.png").constData(), &status), 0);
            QCOMPARE(status.st_size, off_t(7));
        }
        QCOMPARE(::access(made.constData(), F_OK), -1);
        QCOMPARE(entries(records), QStringList());

        const QByteArray left = odd + "/.quillmere-aB3dE9";
        QCOMPARE(::mkdir(left.constData(), 0700), 0);
        const int handle = ::open(QByteArray(left + "/output.mp4").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(handle >= 0);
        ::close(handle);
        const qint64 start = ProcessTable::times(int(::getpid()))->start;
        write(QDir(records).filePath(QStringLiteral("%1-%2-aB3dE9").arg(endedPid()).arg(start)), left);
        QCOMPARE(ScratchFolder::removeLeftovers(records), 1);
        QCOMPARE(::access(left.constData(), F_OK), -1);
        QCOMPARE(entries(records), QStringList());
        QCOMPARE(::rmdir(odd.constData()), 0);
    }

    // A folder whose process has ended is removed with its record; anything a record names that
    // is not such a folder of ours stays as it is, and only its record goes.
    void leftovers_data()
    {
        // "ended", "uncollected" (ended, not yet collected by its parent), "reused" (the pid runs
        // another process) or "alive"
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("made");   // what the record names: "folder", "link", "file", "other name", "none"
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("recordKept");

        QTest::newRow("ended") << "ended" << "folder" << true << false;
        QTest::newRow("ended, not yet collected") << "uncollected" << "folder" << true << false;
        QTest::newRow("pid now another process's") << "reused" << "folder" << true << false;
        QTest::newRow("still running") << "alive" << "folder" << false << true;
        QTest::newRow("a link by our name") << "ended" << "link" << false << false;
        QTest::newRow("a file by our name") << "ended" << "file" << false << false;
        QTest::newRow("a folder by another name") << "ended" << "other name" << false << false;
        QTest::newRow("gone already") << "ended" << "none" << false << false;
    }
    void leftovers()
    {
        QFETCH(QString, owner);
        QFETCH(QString, made);
        QFETCH(bool, removed);
        QFETCH(bool, recordKept);
        QTemporaryDir place;
        const QString records = place.filePath("records");
        const QString films = place.filePath("films");
        QVERIFY(QDir().mkpath(records));
        QVERIFY(QDir().mkpath(place.filePath("elsewhere")));
        write(place.filePath("elsewhere/keep.txt"), "mine");
        QVERIFY(QDir().mkpath(films));
        write(films + "/Trip.mov", "film");

        const qint64 start = ProcessTable::times(int(::getpid()))->start;
        const Zombie zombie;
        const QString ownerName = owner == "ended" ? QStringLiteral("%1-%2").arg(endedPid()).arg(start)
            : owner == "uncollected"
            ? QStringLiteral("%1-%2").arg(zombie.pid()).arg(ProcessTable::times(zombie.pid())->start)
            : owner == "reused"                    ? QStringLiteral("%1-%2").arg(::getpid()).arg(start + 1)
                                                   : QStringLiteral("%1-%2").arg(::getpid()).arg(start);
        const QString record = ownerName + "-aB3dE9";
        QString named = films + "/.quillmere-aB3dE9";
        if (made == "folder") {
            QVERIFY(QDir().mkpath(named));
            write(named + "/output.mp4", "partial");
        } else if (made == "link") {
            QVERIFY(QFile::link(place.filePath("elsewhere"), named));
        } else if (made == "file") {
            write(named, "a file of the user's");
        } else if (made == "other name") {
            named = place.filePath("elsewhere");
        }
        write(QDir(records).filePath(record), QFile::encodeName(named));
        // Not a record's name: left alone.
        write(QDir(records).filePath("notes.txt"), QFile::encodeName(place.filePath("elsewhere")));

        QCOMPARE(ScratchFolder::removeLeftovers(records), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(named) || QFileInfo(named).isSymLink(), made != "none" && !removed);
        QCOMPARE(entries(records).contains(record), recordKept);
        QVERIFY(entries(records).contains("notes.txt"));
        QCOMPARE(entries(place.filePath("elsewhere")), QStringList{"keep.txt"});
        QVERIFY(entries(films).contains("Trip.mov"));
    }
};

QTEST_GUILESS_MAIN(TestScratchFolder)
#include "tst_scratchFolder.moc"
