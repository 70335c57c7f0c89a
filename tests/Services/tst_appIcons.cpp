/*
 * Checks that an application's icon is found through its desktop entry, and that odd ids and odd
 * image files give none. Each case installs entries in a temporary folder that it hands to the
 * lookup. A found icon is kept for the rest of the run, so the cases use ids of their own.
 */
#include "Services/AppIcons.h"
#include "fakes/BoundedRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// An application entry `id`.desktop under `folder` whose icon is a red image file beside it.
void install(const QString& folder, const QString& id)
{
    QDir().mkpath(folder);
    const QString image = folder + "/" + id + ".png";
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // A failed check here leaves only this helper; the case is marked as failed but runs on.
    QVERIFY(red.save(image));
    QFile entry(folder + "/" + id + ".desktop");
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // The icon is an absolute path, so no icon theme has to know it. The entry reaches the disk
    // when the file object closes on return.
    entry.write("[Desktop Entry]\nType=Application\nName=Chat\nExec=chat\nIcon=" + image.toUtf8() + "\n");
}

QColor middle(const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixelColor(8, 8); }

} // namespace

class TestAppIcons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only ASCII letters, digits, dots, dashes and underscores pass. The row with the final line
    // break matters because a pattern ending in $ would accept it.
    void ids_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("reverse domain") << "org.telegram.desktop" << true;
        QTest::newRow("dashes and underscores") << "thunderbird-esr_1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path") << "../../etc/passwd" << false;
        QTest::newRow("space") << "Telegram Desktop" << false;
        QTest::newRow("line break at the end") << "chat\n" << false;
        QTest::newRow("not ascii") << "чат" << false;
        QTest::newRow("glob") << "chat*" << false;
    }
    void ids()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(AppIcons::validId(id), valid);
    }

    // A miss is asked again, so an application installed later is found; a hit is kept even
    // when its entry goes away.
    void missesAskAgainHitsAreKept()
    {
        QTemporaryDir dir;
        const QStringList folders{dir.filePath("applications")};
        const QString id = "quill.test.chat";
        // Asking before the install shows below that a miss is not remembered.
        QVERIFY(AppIcons::icon(id, folders).isNull());
        install(folders.front(), id);
        const QIcon found = AppIcons::icon(id, folders);
        QVERIFY(!found.isNull());
        QCOMPARE(middle(found), QColor(Qt::red));
        QVERIFY(QFile::remove(folders.front() + "/" + id + ".desktop"));
        QVERIFY(!AppIcons::icon(id, folders).isNull());
    }

    // The image file an entry names is read as entries are, at once: a pipe or an endless
    // device there is no icon.
    void strangeIconFilesAreNone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to an endless device") << "zero";
    }
    void strangeIconFilesAreNone()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath("applications");
        const QString id = "quill.test.strange";
        install(folder, id);
        const QString image = folder + "/" + id + ".png";
        // Neither mkfifo nor a link can take a name that is in use, so the installed image goes
        // first.
        QVERIFY(QFile::remove(image));
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(image).constData(), 0600), 0);
        else
            QVERIFY(QFile::link("/dev/zero", image));
        // Opening a pipe for reading waits for a writer and /dev/zero never ends, so the lookup
        // runs under a bound.
        QVERIFY(boundedRun([&] { return AppIcons::icon(id, {folder}).isNull(); }));
    }

    void unsafeIdsAreNeverLookedUp()
    {
        QTemporaryDir dir;
        const QStringList folders{dir.filePath("applications")};
        // The entry does exist under this id, so a null icon means the id was refused and not that
        // nothing was found.
        install(folders.front(), "chat app");
        QVERIFY(AppIcons::icon("chat app", folders).isNull());
        QVERIFY(AppIcons::icon(QString(), folders).isNull());
    }
};

QTEST_MAIN(TestAppIcons)
#include "tst_appIcons.moc"
