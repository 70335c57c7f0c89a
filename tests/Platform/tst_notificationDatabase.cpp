#include "Platform/BinaryPropertyList.h"
#include "Platform/Linux/Sqlite.h"
#include "Platform/NotificationDatabase.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

qint64 count(const QString& path, const char* sql)
{
    SqliteDatabase database = openSqlite(path, SQLITE_OPEN_READONLY, 0);
    SqliteStatement statement = prepareSqlite(database.get(), sql);
    return statement && sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : -1;
}

// A sender name that differs with `i`, as long as the names of a program that puts a counter
// or a time into them.
QString senderName(int i) { return QStringLiteral("org.example.Sender%1.").arg(i) + QString(60, u'x'); }

// The file an earlier version left: every sender it ever saw, the kept records naming the last.
void writeGrownFile(const QString& path, int senders)
{
    QVERIFY(NotificationDatabase::create(path));
    SqliteDatabase database = openSqlite(path, SQLITE_OPEN_READWRITE, 0);
    QCOMPARE(sqlite3_exec(database.get(), "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    SqliteStatement addApp = prepareSqlite(database.get(), "INSERT INTO app (identifier) VALUES (?)");
    for (int i = 0; i < senders; ++i) {
        const QByteArray name = (senderName(i) + QString(140, u'y')).toUtf8();
        sqlite3_bind_text(addApp.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(addApp.get()), SQLITE_DONE);
        sqlite3_reset(addApp.get());
    }
    const QByteArray data = BinaryPropertyList::write(QVariantMap{{"req", QVariantMap{{"titl", "old"}}}});
    SqliteStatement add = prepareSqlite(database.get(), "INSERT INTO record (app_id, data) VALUES (?, ?)");
    for (int i = 0; i < 10; ++i) {
        sqlite3_bind_int64(add.get(), 1, senders - i);
        sqlite3_bind_blob(add.get(), 2, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(add.get()), SQLITE_DONE);
        sqlite3_reset(add.get());
    }
    QCOMPARE(sqlite3_exec(database.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

QVariantMap requestOf(const NotificationDatabase::Record& record)
{
    return BinaryPropertyList::parse(record.data).value_or(QVariant()).toMap().value("req").toMap();
}

// Ten thousand notifications each wait for the disk: on a memory file system when there is one.
std::unique_ptr<QTemporaryDir> scratchDir()
{
    if (QFileInfo("/dev/shm").isWritable())
        return std::make_unique<QTemporaryDir>("/dev/shm/quill-notifications-XXXXXX");
    return std::make_unique<QTemporaryDir>();
}

} // namespace

class TestNotificationDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A sender whose name changes with every notification used to add a row per name for ever.
    void manySendersKeepTheFileSmall()
    {
        const auto dir = scratchDir();
        QVERIFY(dir->isValid());
        const QString path = dir->filePath("notifications.db");
        QVERIFY(NotificationDatabase::create(path));
        // A hundred writes of a hundred notifications each.
        for (int first = 0; first < 10'000; first += 100) {
            QList<NotificationDatabase::Notification> batch;
            for (int i = first; i < first + 100; ++i)
                batch.append({senderName(i), "Title", "Body"});
            QVERIFY(NotificationDatabase::append(path, batch));
        }
        QVERIFY2(QFileInfo(path).size() < 1024 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
        QCOMPARE(count(path, "SELECT COUNT(*) FROM app"), NotificationDatabase::keep);
        const auto read = NotificationDatabase::read({path}, 10'000 - 1);
        QCOMPARE(read.top, 10'000);
        QCOMPARE(read.records->size(), 1);
        QCOMPARE(read.records->first().app, senderName(10'000 - 1));
    }

    // A sender that comes again keeps its row while a kept record names it.
    void keptSendersKeepTheirRows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notifications.db");
        QVERIFY(NotificationDatabase::append(path, {{"org.telegram.desktop", "first", "Hi"}}));
        QList<NotificationDatabase::Notification> others;
        for (int i = 0; i < NotificationDatabase::keep - 1; ++i)
            others.append({senderName(i), "Title", "Body"});
        QVERIFY(NotificationDatabase::append(path, others));
        QCOMPARE(NotificationDatabase::read({path}, 0).records->first().app, QString("org.telegram.desktop"));
        QVERIFY(NotificationDatabase::append(path, {{senderName(0), "Title", "Body"}}));
        const auto read = NotificationDatabase::read({path}, 0);
        QVERIFY(std::none_of(read.records->begin(), read.records->end(),
                             [](const auto& record) { return record.app == "org.telegram.desktop"; }));
        QCOMPARE(read.records->last().app, senderName(0));
        QCOMPARE(count(path, "SELECT COUNT(*) FROM app"), NotificationDatabase::keep - 1);
        QCOMPARE(count(path, "SELECT COUNT(*) FROM app WHERE identifier = 'org.telegram.desktop'"), 0);
    }

    // A file grown by an earlier version shrinks when the recorder starts, or with the next
    // notification when it runs already; the records and their numbering stay.
    void grownFileShrinks_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("recorder starts") << true;
        QTest::newRow("next notification") << false;
    }
    void grownFileShrinks()
    {
        QFETCH(bool, restart);
        QTemporaryDir dir;
        const QString path = dir.filePath("notifications.db");
        writeGrownFile(path, 20'000);
        QVERIFY(QFileInfo(path).size() > NotificationDatabase::vacuumAbove);
        const auto before = NotificationDatabase::read({path}, 0);

        if (restart)
            QVERIFY(NotificationDatabase::create(path));
        else
            QVERIFY(NotificationDatabase::append(path, {{"org.telegram.desktop", "new", "Hi"}}));

        QVERIFY2(QFileInfo(path).size() < 1024 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        const auto after = NotificationDatabase::read({path}, 0);
        QCOMPARE(before.records->size(), 10);
        for (qsizetype i = 0; i < before.records->size(); ++i) {
            QCOMPARE(after.records->at(i).app, before.records->at(i).app);
            QCOMPARE(after.records->at(i).data, before.records->at(i).data);
        }
        QCOMPARE(count(path, "SELECT COUNT(*) FROM app"), restart ? 10 : 11);
        QVERIFY(NotificationDatabase::append(path, {{"org.telegram.desktop", "next", "Hi"}}));
        QCOMPARE(NotificationDatabase::read({path}, 0).top, restart ? 11 : 12);
    }

    // A burst goes in as one write: the newest `keep` stay, in order, numbered on from before; a
    // write the database cannot take in time adds none of its notifications.
    void burstIsOneWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notifications.db");
        QVERIFY(NotificationDatabase::append(path, {{"org.telegram.desktop", "before", "Hi"}}));
        QList<NotificationDatabase::Notification> burst;
        for (int i = 1; i <= 2000; ++i)
            burst.append({"org.telegram.desktop", QString("n%1").arg(i), "Hi"});
        QVERIFY(NotificationDatabase::append(path, burst));
        const auto read = NotificationDatabase::read({path}, 0);
        QCOMPARE(read.top, 2001);
        QCOMPARE(read.records->size(), NotificationDatabase::keep);
        for (int i = 0; i < NotificationDatabase::keep; ++i)
            QCOMPARE(requestOf(read.records->at(i)).value("titl").toString(), QString("n%1").arg(1501 + i));

        SqliteDatabase holder = openSqlite(path, SQLITE_OPEN_READWRITE, 0);
        QCOMPARE(sqlite3_exec(holder.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(!NotificationDatabase::append(path, burst.mid(0, 3)));
        QCOMPARE(sqlite3_exec(holder.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(NotificationDatabase::read({path}, 0).top, 2001);
    }

    // The folder holds the user's messages: one that an earlier version left open to others is
    // closed at the next write.
    void folderIsItsOwnersAlone()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Quillmere");
        QVERIFY(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QVERIFY(NotificationDatabase::append(folder + "/notifications.db", {{"org.telegram.desktop", "Anna", "Hi"}}));
        QCOMPARE(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    // A huge notification is stored as what a card can show; a huge sender name is cut to the
    // length of a desktop-file id.
    void recordedTextsAreCut()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notifications.db");
        const QString body = QStringLiteral("line\n").repeated(1'000'000);
        QVERIFY(NotificationDatabase::append(path, {{QString(1000, u'a'), QString(5'000'000, u't'), body}}));
        QVERIFY(QFileInfo(path).size() < 64 * 1024);
        const auto read = NotificationDatabase::read({path}, 0);
        QCOMPARE(read.records->size(), 1);
        QCOMPARE(read.records->first().app, QString(255, u'a'));
        const QVariantMap request = requestOf(read.records->first());
        QCOMPARE(request.value("titl").toString(), QString(299, u't') + u'…');
        QCOMPARE(request.value("body").toString(), QString("line\nline\nline\nline…"));
    }

    // Bodies come with markup: it goes before the body is cut, so a long link address takes no
    // room from the text.
    void recordedBodiesLoseTheirMarkup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notifications.db");
        const QString link = "<a href=\"https://example.org/" + QString(400, u'p') + "\">the page</a>";
        QVERIFY(NotificationDatabase::append(path, {NotificationDatabase::stored({"org.telegram.desktop", "Anna &amp; Bo",
                                                                                 "<b>Hi</b> &amp; see " + link})}));
        const auto read = NotificationDatabase::read({path}, 0);
        QCOMPARE(read.records->size(), 1);
        const QVariantMap request = requestOf(read.records->first());
        QCOMPARE(request.value("body").toString(), QString("Hi & see the page"));
        // A summary is plain text by the protocol.
        QCOMPARE(request.value("titl").toString(), QString("Anna &amp; Bo"));
    }
};

QTEST_MAIN(TestNotificationDatabase)
#include "tst_notificationDatabase.moc"
