/*
 * Checks on disk that PrivateFolder opens only folders closed to others, and that a write there
 * takes the place of a link instead of going through it. Each test starts from a fresh temporary
 * root cut down to its owner, because open turns down a root that others may enter. The refusal
 * test spoils one thing per table row, picked by the row's text, before it calls open.
 */
#include "Platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Uses lstat, so a link reports its own mode and cannot pass for its target. A failed call gives
// -1, which equals no mode. The mask 07777 keeps the setuid, setgid and sticky bits, so a stray
// one also fails a comparison with 0700.
int mode(const QString& path)
{
    struct stat info;
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

// Files written into a shared place: only into the user's own private folders, never through a link.
class TestPrivateFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void madePrivate()
    {
        QTemporaryDir root;
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto folder = PrivateFolder::open(root.path(), "samples");
        QVERIFY(folder);
        QCOMPARE(folder->path(), root.filePath("samples"));
        QCOMPARE(mode(folder->path()), 0700);
        // The last argument is a number of zero bytes put after the data: 4 bytes of "head" and
        // 1000 zeros make the 1004 checked below.
        QVERIFY(folder->write("a.bin", "head", 1000));
        QFile file(root.filePath("samples/a.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 1004);
        QCOMPARE(bytes.left(4), "head");
        QCOMPARE(bytes.mid(4), QByteArray(1000, '\0'));
        QCOMPARE(mode(file.fileName()), 0600);
    }

    // A link put where a file goes is replaced; what it pointed at is left alone.
    void linkIsReplacedNotFollowed()
    {
        QTemporaryDir root;
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto folder = PrivateFolder::open(root.path(), "samples");
        QVERIFY(folder);
        QTemporaryDir elsewhere;
        QFile target(elsewhere.filePath("precious"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("keep");
        target.close();
        QVERIFY(QFile::link(target.fileName(), root.filePath("samples/cover.png")));
        QVERIFY(folder->write("cover.png", "new"));
        QVERIFY(!QFileInfo(root.filePath("samples/cover.png")).isSymLink());
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), "keep");
        // A name that leads out of the folder is refused, not resolved.
        QVERIFY(!folder->write("../escape", "x"));
    }

    // Any folder on the way that others may enter, or that is a link, is refused.
    void unsafeFoldersRefused_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("root open to others") << "open root";
        QTest::newRow("folder open to others") << "open folder";
        QTest::newRow("folder is a link") << "linked folder";
        QTest::newRow("root is a link") << "linked root";
    }
    void unsafeFoldersRefused()
    {
        QFETCH(QString, setup);
        QTemporaryDir base;
        QDir(base.path()).mkdir("root");
        QString root = base.filePath("root");
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Adds write and enter for others: 0700 becomes 0703.
        if (setup == "open root")
            QFile::setPermissions(root, QFile::permissions(root) | QFile::WriteOther | QFile::ExeOther);
        if (setup == "open folder") {
            // Gives 0750: reading and entering by the group is enough for a refusal, even with no
            // right to write.
            QDir(root).mkdir("samples");
            QFile::setPermissions(root + "/samples", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                    | QFile::ReadGroup | QFile::ExeGroup);
        }
        if (setup == "linked folder") {
            QTemporaryDir other;
            QVERIFY(QFile::link(other.path(), root + "/samples"));
        }
        if (setup == "linked root") {
            // The link leads to a root that is private itself, so being a link is the only ground
            // for refusal.
            QVERIFY(QFile::link(root, base.filePath("link")));
            root = base.filePath("link");
        }
        QVERIFY(!PrivateFolder::open(root, "samples"));
    }
};

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privateFolder.moc"
