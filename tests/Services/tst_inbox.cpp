/*
 * Tests the path a notification takes from a record in an SQLite database to the notice that the
 * activity holds. The first slots exercise the static steps one at a time: decoding a payload,
 * choosing what is wanted, moving the last id and reading a file. The later slots run a whole
 * Inbox on its own settings, a fake log, a fake front application and virtual time, where a change
 * signal leads to a read and the read to a notice. There the baseline read has to finish before a
 * test adds the record it expects to see.
 */
#include "Platform/BinaryPropertyList.h"
#include "Platform/Linux/Sqlite.h"
#include "Platform/NotificationDatabase.h"
#include "Services/Activity.h"
#include "Services/Inbox.h"
#include "fakes/FakeFrontApp.h"
#include "fakes/FakeNotificationLog.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(Inbox::Entry)

namespace {

// Puts the texts where entryOf looks for them: under `req`, in the keys `titl`, `subt` and `body`.
// A property list without this wrapper is refused, as the "no req" rows show.
QByteArray payload(const QVariantMap& request) { return BinaryPropertyList::write(QVariantMap{{"req", request}}); }

// A notification database written the way other programs might: records with any payload.
class Fixture {
public:
    // Tables are created only where they are absent, so a fixture also opens on a file that has
    // them already. The connection lasts as long as the fixture; a test that wants the file
    // released earlier puts the fixture in a block.
    explicit Fixture(QString path) : path_(std::move(path))
    {
        database_ = openSqlite(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 400);
        // Each insert is a commit of its own. Not waiting for the disk keeps them quick, and a
        // temporary file has nothing to lose in a power cut.
        exec("PRAGMA synchronous = OFF;"
             "CREATE TABLE IF NOT EXISTS app (app_id INTEGER PRIMARY KEY, identifier TEXT);"
             "CREATE TABLE IF NOT EXISTS record (rec_id INTEGER PRIMARY KEY, app_id INTEGER, data BLOB);");
    }
    // On failure QCOMPARE returns from this helper alone, so the calling test is marked as failed
    // but runs on. The macro also needs a function that returns void, which is why the helpers
    // here do.
    void exec(const char* sql) { QCOMPARE(sqlite3_exec(database_.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK); }
    // Adds a record of `app` (null when `app` is null) with `data` (null when `data` is null).
    void add(const QString& app, const QByteArray& data)
    {
        // Each call adds an app row of its own, even for an identifier that is already there. In a
        // new file record ids therefore simply count the calls, and the tests rely on that: the
        // sixth record added has rec_id 6.
        SqliteStatement addApp = prepareSqlite(database_.get(), "INSERT INTO app (identifier) VALUES (?)");
        // A parameter left unbound is NULL in SQLite, which gives the record an app without an
        // identifier. The UTF-8 bytes are a temporary that ends with the statement, so
        // SQLITE_TRANSIENT is needed to have SQLite copy them.
        if (!app.isNull())
            sqlite3_bind_text(addApp.get(), 1, app.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(addApp.get()), SQLITE_DONE);
        SqliteStatement add = prepareSqlite(database_.get(), "INSERT INTO record (app_id, data) VALUES (?, ?)");
        // The row id has to be fetched after the app insert and before the record insert, which
        // replaces it.
        sqlite3_bind_int64(add.get(), 1, sqlite3_last_insert_rowid(database_.get()));
        // A null array leaves the column NULL, while an empty array that is not null would be
        // stored as a blob of no bytes.
        if (!data.isNull())
            sqlite3_bind_blob(add.get(), 2, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(add.get()), SQLITE_DONE);
    }
    void message(const QString& app, const QString& title, const QString& body = "text")
    {
        add(app, payload({{"titl", title}, {"body", body}}));
    }

private:
    QString path_;
    SqliteDatabase database_;
};

// The reader on settings of its own, virtual time and a database in a temporary folder.
struct Reader : TempConfig {
    VirtualTime time;
    Activity activity{config};
    QString path = dir.filePath("notifications.db");
    // No test creates the first path, so a read has to pass over a missing file to reach the
    // database at `path`.
    FakeNotificationLog log{{dir.filePath("absent.db"), path}};
    FakeFrontApp front;
    // Declared last because it is given the config, activity, log and front application above.
    // Members are destroyed in reverse order, so the inbox is gone before anything it was given.
    Inbox inbox{config, activity, log, front};

    // The switch has to be on before a test calls apply, since apply with live messages off leaves
    // the log not recording.
    Reader() { config.setLiveMessages(true); }
    // An empty string stands for no notice, so a QTRY_COMPARE can poll this before any notice
    // exists.
    QString title() const { return activity.notice() ? activity.notice()->title : QString(); }
};

// Counts this process's open descriptors. Listing the folder can itself hold one open, so a single
// count says little and only the difference between two counts is of use.
int openFiles() { return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

} // namespace

// Qt Test runs a slot once for each row that its `_data` partner adds. Slots that build a Reader
// get a new config, clock and database path each time, so no position or notice carries over from
// one to the next.
class TestInbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The title falls back from `titl` to `subt` and then to the app id. A subtitle that became
    // the title is not repeated in the body: `subt` "Book club" with `body` "Hi" gives "Book club"
    // and "Hi", whereas with a `titl` present the body is "Book club: Hi".
    void entryOf_data()
    {
        QTest::addColumn<QVariantMap>("request");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("all three") << QVariantMap{{"titl", "Anna"}, {"subt", "Book club"}, {"body", "Hi"}} << "Anna"
                                   << "Book club: Hi";
        QTest::newRow("no body") << QVariantMap{{"titl", "Anna"}, {"subt", "Book club"}} << "Anna" << "Book club";
        QTest::newRow("title and body") << QVariantMap{{"titl", "Anna"}, {"body", "Hi"}} << "Anna" << "Hi";
        QTest::newRow("subtitle becomes title") << QVariantMap{{"subt", "Book club"}, {"body", "Hi"}} << "Book club"
                                                << "Hi";
        QTest::newRow("only a body") << QVariantMap{{"body", "Hi"}} << "org.example.App" << "Hi";
        // An empty `req` is still a notification: both texts get a fallback, and the record is not
        // refused.
        QTest::newRow("nothing") << QVariantMap{} << "org.example.App" << "New notification";
        // A value of the wrong type counts as absent, so this row ends just as the empty request
        // does.
        QTest::newRow("values that are no strings")
            << QVariantMap{{"titl", 5}, {"subt", QVariantList{}}, {"body", true}} << "org.example.App"
            << "New notification";
        QTest::newRow("markup stays text") << QVariantMap{{"titl", "<b>x</b>"}} << "<b>x</b>" << "New notification";
    }
    void entryOf()
    {
        QFETCH(QVariantMap, request);
        QFETCH(QString, title);
        QFETCH(QString, body);
        const auto entry = Inbox::entryOf("org.example.App", payload(request));
        // This check has to come before the dereference below, since entryOf gives no value for
        // data it refuses. QVERIFY leaves the slot in that case.
        QVERIFY(entry);
        QCOMPARE(*entry, (Inbox::Entry{"org.example.App", title, body}));
    }

    // Another program's huge texts reach no text layout: each is cut to the first lines and a
    // few hundred characters as it is read.
    void hugeTextsAreCut_data()
    {
        // A million short lines test the limit on lines, and one long line tests the limit on
        // characters. Four lines are left of the first, and 299 characters plus the ellipsis, 300
        // in all, of the second.
        const QString lines = QStringLiteral("line\n").repeated(1'000'000);
        const QString shownLines = "line\nline\nline\nline…";
        const QString longLine(5'000'000, u't');
        const QString shownLine = QString(299, u't') + u'…';
        QTest::addColumn<QString>("app");
        QTest::addColumn<QVariantMap>("request");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("title and body") << "org.example.App" << QVariantMap{{"titl", longLine}, {"body", lines}}
                                        << shownLine << shownLines;
        QTest::newRow("subtitle becomes title") << "org.example.App" << QVariantMap{{"subt", longLine}, {"body", "Hi"}}
                                                << shownLine << "Hi";
        // The limit applies to the joined text, not to each part: "Book club: " takes 11
        // characters, 288 of the body follow, and the ellipsis is the 300th.
        QTest::newRow("subtitle and body joined")
            << "org.example.App" << QVariantMap{{"titl", "Anna"}, {"subt", "Book club"}, {"body", longLine}} << "Anna"
            << "Book club: " + QString(288, u't') + u'…';
        // The identifier also comes from the database and serves as the title here, so it needs
        // the same cut as the payload's texts.
        QTest::newRow("identifier as title") << longLine << QVariantMap{} << shownLine << "New notification";
    }
    void hugeTextsAreCut()
    {
        QFETCH(QString, app);
        QFETCH(QVariantMap, request);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QTemporaryDir dir;
        Fixture fixture(dir.filePath("db"));
        fixture.add(app, payload(request));
        // Ids begin at 1, so reading after 0 takes in every record. With -1 the read would report
        // the top id and give no entries.
        const auto read = Inbox::read({dir.filePath("db")}, 0);
        QCOMPARE(read.entries->size(), 1);
        QCOMPARE(read.entries->first().title, title);
        QCOMPARE(read.entries->first().body, body);
    }

    // These rows are wrong in their outer form: the root or `req` is not what it has to be. A
    // proper `req` without usable texts is not among them, as it gives an entry with fallback
    // texts.
    void entryOfRefuses_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("no property list") << QByteArray("hello");
        QTest::newRow("not a dictionary") << BinaryPropertyList::write(QVariantList{1});
        QTest::newRow("no req") << BinaryPropertyList::write(QVariantMap{{"titl", "x"}});
        QTest::newRow("req not a dictionary") << BinaryPropertyList::write(QVariantMap{{"req", "x"}});
    }
    void entryOfRefuses()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!Inbox::entryOf("a", data));
    }

    // The app in front and this program itself are passed over even when nothing is muted.
    // Otherwise the switch of the app's source decides, and an app that belongs to no listed
    // source falls under "others".
    void wanted_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("front");
        QTest::addColumn<QStringList>("muted");
        QTest::addColumn<bool>("shown");
        QTest::newRow("telegram by default") << "org.telegram.desktop" << "" << QStringList{"others"} << true;
        QTest::newRow("telegram in front") << "org.telegram.desktop" << "org.telegram.desktop" << QStringList{} << false;
        QTest::newRow("another app in front") << "org.telegram.desktop" << "firefox" << QStringList{} << true;
        QTest::newRow("telegram muted") << "org.telegram.desktop" << "" << QStringList{"telegram"} << false;
        QTest::newRow("others muted") << "org.example.App" << "" << QStringList{"others"} << false;
        QTest::newRow("others not muted") << "org.example.App" << "" << QStringList{} << true;
        QTest::newRow("listed app ignores others") << "com.apple.mail" << "" << QStringList{"others"} << true;
        QTest::newRow("listed app muted, others on") << "com.apple.mail" << "" << QStringList{"mail"} << false;
        QTest::newRow("this program") << Inbox::ownId() << "" << QStringList{} << false;
        // In capitals the id does not match telegram and falls under "others", which this row
        // mutes. If case were ignored, the message would be shown.
        QTest::newRow("exact match only") << "ORG.TELEGRAM.DESKTOP" << "" << QStringList{"others"} << false;
    }
    void wanted()
    {
        QFETCH(QString, app);
        QFETCH(QString, front);
        QFETCH(QStringList, muted);
        QFETCH(bool, shown);
        QCOMPARE(Inbox::wanted(app, front, QSet<QString>(muted.begin(), muted.end())), shown);
    }

    // Linux applications notify under their desktop-file ids; each belongs to its source's
    // switch, not to "others".
    void linuxDesktopIdsFollowTheirSource_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("source");
        const QList<std::pair<const char*, const char*>> ids{
            {"org.telegram.desktop", "telegram"}, {"telegramdesktop", "telegram"},
            {"telegram-desktop_telegram-desktop", "telegram"},
            {"com.github.eneshecan.WhatsAppForLinux", "whatsapp"}, {"com.github.xeco23.WasIstLos", "whatsapp"},
            {"com.rtosta.zapzap", "whatsapp"}, {"com.ktechpit.whatsie", "whatsapp"},
            {"discord", "discord"}, {"com.discordapp.Discord", "discord"}, {"discord_discord", "discord"},
            {"thunderbird", "mail"}, {"org.mozilla.Thunderbird", "mail"}, {"thunderbird_thunderbird", "mail"},
            {"org.gnome.Evolution", "mail"}, {"org.gnome.Geary", "mail"}, {"org.kde.kmail2", "mail"},
            {"sm.puri.Chatty", "messages"}, {"org.kde.spacebar", "messages"}, {"org.kde.kdeconnect.sms", "messages"},
            {"org.gnome.Calls", "calls"}, {"org.kde.phone.dialer", "calls"}, {"org.kde.kdeconnect.telephony", "calls"},
        };
        for (const auto& [app, source] : ids)
            QTest::newRow(app) << app << source;
    }
    void linuxDesktopIdsFollowTheirSource()
    {
        QFETCH(QString, app);
        QFETCH(QString, source);
        // The two checks together pin the switch: the first fails for an id that falls under
        // "others", the second for an id tied to a different source.
        QVERIFY(Inbox::wanted(app, "", {"others"}));
        QVERIFY(!Inbox::wanted(app, "", {source}));
    }

    // `after` is the last id handled, or -1 before the first read, and `top` is the highest id
    // found. A top below `after` means that numbering has begun again, so the position moves down
    // with it: 50 and 3 give 3. If it stayed at 50, records 4 to 50 of the new database would be
    // missed.
    void nextLast_data()
    {
        QTest::addColumn<qint64>("after");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<qint64>("last");
        QTest::newRow("first read") << -1ll << 50ll << 50ll;
        QTest::newRow("first read of an empty database") << -1ll << 0ll << 0ll;
        QTest::newRow("moves up") << 50ll << 53ll << 53ll;
        QTest::newRow("nothing new") << 50ll << 50ll << 50ll;
        QTest::newRow("recreated database") << 50ll << 3ll << 3ll;
        QTest::newRow("emptied database") << 50ll << 0ll << 0ll;
    }
    void nextLast()
    {
        QFETCH(qint64, after);
        QFETCH(qint64, top);
        QFETCH(qint64, last);
        QCOMPARE(Inbox::nextLast(after, top), last);
    }

    // The records get ids 1 to 6, and reading after 1 leaves 2 to 6. Of these, four drop out: a
    // null app, null data, bytes that are no property list and a missing `req`. Only the sixth
    // becomes an entry. The top counts the bad records too, so a reader does not come back to
    // them.
    void readSkipsBadRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("db");
        Fixture fixture(path);
        fixture.message("org.telegram.desktop", "old");
        fixture.add(QString(), payload({{"titl", "no app"}}));
        fixture.add("org.example.App", QByteArray());
        fixture.add("org.example.App", "garbage");
        fixture.add("org.example.App", BinaryPropertyList::write(QVariantMap{{"titl", "no req"}}));
        fixture.message("org.telegram.desktop", "Anna", "Hi");
        const auto read = Inbox::read({dir.filePath("missing"), path}, 1);
        QCOMPARE(read.top, 6);
        QVERIFY(read.entries);
        QCOMPARE(*read.entries, (QList<Inbox::Entry>{{"org.telegram.desktop", "Anna", "Hi"}}));

        QCOMPARE(Inbox::read({path}, 6).entries->size(), 0);
        // A read after -1 only finds the baseline: the list has a value but is empty, although six
        // records are there, and the top is 6.
        QCOMPARE(Inbox::read({path}, -1).entries->size(), 0);
        QCOMPARE(Inbox::read({path}, -1).top, 6);
    }

    void unreadableDatabases_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("readable");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray("just some text, long enough to be no SQLite header at all")
                                        << false;
        // The words "schema" and "empty" are not file contents; they tell the slot which table to
        // create. Any other text is written to the file as it stands.
        QTest::newRow("no record table") << QByteArray("schema") << false;
        // There is no `app` table beside this one, and the database still counts as readable.
        // Readable with nothing in it is an empty list, which differs from no list at all.
        QTest::newRow("empty record table") << QByteArray("empty") << true;
    }
    void unreadableDatabases()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.filePath("db");
        if (contents == "schema" || contents == "empty") {
            SqliteDatabase database = openSqlite(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0);
            const char* sql = contents == "schema" ? "CREATE TABLE other (x)" : "CREATE TABLE record (rec_id, app_id, data)";
            QCOMPARE(sqlite3_exec(database.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
        } else if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        const auto read = Inbox::read({path}, 0);
        QCOMPARE(read.entries.has_value(), readable);
        // The top is 0 after a failed read as well as for an empty table, so only `entries` tells
        // the two apart.
        QCOMPARE(read.top, 0);
    }

    void readsLeaveNothingOpen()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("good");
        const QString bad = dir.filePath("bad");
        {
            // The block closes the writing connection and the text file, so both files are
            // complete and neither adds to the count taken below.
            Fixture fixture(good);
            for (int i = 0; i < 5; ++i)
                fixture.message("org.telegram.desktop", "m");
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        Inbox::read({good}, 0); // SQLite's own one-time setup may keep files open
        const int before = openFiles();
        // Each round makes an ordinary read, one that fails on the contents and one that starts
        // beyond the highest id. With five records, `i % 6` covers starting points from 0, where
        // all five are read, to 5, where none is left.
        for (int i = 0; i < 20; ++i) {
            Inbox::read({good}, i % 6);
            Inbox::read({bad}, 0);
            Inbox::read({good}, std::numeric_limits<qint64>::max());
        }
        QCOMPARE(openFiles(), before);
        // No read lock is left behind either: a writer can take the database for itself.
        SqliteDatabase writer = openSqlite(good, SQLITE_OPEN_READWRITE, 0);
        QCOMPARE(sqlite3_exec(writer.get(), "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void recordedNotificationsReadBack()
    {
        QTemporaryDir dir;
        // The folder in this path does not exist yet, so append has to create it before it can
        // write the database.
        const QString path = dir.filePath("Quillmere/notifications.db");
        QList<NotificationDatabase::Notification> burst;
        // Five more than are kept. Ids run from 1 to 505, the oldest five go, and n6 becomes the
        // first entry. The top stays 505, because dropping old records does not renumber the rest.
        for (int i = 1; i <= NotificationDatabase::keep + 5; ++i)
            burst.append({"org.telegram.desktop", QString("n%1").arg(i), "Hi"});
        QVERIFY(NotificationDatabase::append(path, burst));
        // The file holds the texts of messages, so neither the group nor other users may read it.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        const auto read = Inbox::read({path}, 0);
        QCOMPARE(read.top, NotificationDatabase::keep + 5);
        QCOMPARE(read.entries->size(), NotificationDatabase::keep);
        QCOMPARE(read.entries->first().title, QString("n6"));
        QCOMPARE(read.entries->last(), (Inbox::Entry{"org.telegram.desktop", QString("n505"), "Hi"}));
    }
    void firstStepSetsTheBaseline()
    {
        Reader r;
        Fixture fixture(r.path);
        for (int i = 0; i < 50; ++i)
            fixture.message("org.telegram.desktop", "old");
        r.inbox.apply();
        QVERIFY(r.log.recording);
        // Reads take real time and virtual time does not hurry them, so the test polls while the
        // event loop runs. The 50 old records only set the position here; record 51 is the first
        // that can be shown.
        QTRY_COMPARE(r.inbox.last(), 50);
        QVERIFY(r.inbox.allowed());
        QVERIFY(!r.activity.notice());

        // Nothing is read on a timer: a record the log has not announced waits for the next change.
        QCOMPARE(r.time.pendingCount(), 0);
        fixture.message("org.telegram.desktop", "Anna", "Hi");
        r.time.advance(60);
        // Waiting for reads and then running the event loop gives an unexpected read the chance to
        // show its notice. Without these two steps the check below could pass merely because it
        // came too early.
        r.inbox.waitForReads();
        QCoreApplication::processEvents();
        QVERIFY(!r.activity.notice());
        Q_EMIT r.log.changed();
        QTRY_COMPARE(r.title(), QString("Anna"));
        QCOMPARE(r.activity.notice()->detail, QString("Hi"));
        QCOMPARE(r.activity.notice()->app, QString("org.telegram.desktop"));
        QCOMPARE(r.inbox.last(), 51);
        // The virtual clock stood still while the test polled, so moving it by exactly the
        // notice's length brings the notice to its end.
        r.time.advance(r.config.noticeSeconds());
        QVERIFY(!r.activity.notice());
    }

    void newestWantedOfAStepWins()
    {
        Reader r;
        Fixture fixture(r.path);
        r.inbox.apply();
        // The baseline of the empty database must be in place before any message is added.
        // Otherwise the first read would count the messages as old and show none.
        QTRY_COMPARE(r.inbox.last(), 0);
        fixture.message("org.telegram.desktop", "wanted, oldest");
        fixture.message("org.example.One", "muted");
        fixture.message("org.example.Two", "muted");
        Q_EMIT r.log.changed();
        // The two newer records are muted and do not hide the older wanted one. The position still
        // passes all three, so the muted ones are not looked at again.
        QTRY_COMPARE(r.title(), QString("wanted, oldest"));
        QCOMPARE(r.inbox.last(), 3);

        fixture.message("com.apple.mail", "older");
        fixture.message("org.telegram.desktop", "newest");
        Q_EMIT r.log.changed();
        // Both records of this step are wanted and only the last is checked for: id 5 wins over id
        // 4.
        QTRY_COMPARE(r.title(), QString("newest"));
    }

    void frontApplicationIsPassedOver()
    {
        Reader r;
        Fixture fixture(r.path);
        r.inbox.apply();
        QTRY_COMPARE(r.inbox.last(), 0);
        r.front.id = "org.telegram.desktop";
        fixture.message("org.telegram.desktop", "while reading it");
        Q_EMIT r.log.changed();
        // Passing over a record still moves the position, so the message is not shown later, once
        // its application has left the front.
        QTRY_COMPARE(r.inbox.last(), 1);
        QVERIFY(!r.activity.notice());
        // An empty set also clears the mute on "others". The inbox is not applied again, so the
        // new setting has to take effect at the next read.
        r.config.setMutedApps({});
        fixture.message("org.example.App", "others switched on");
        Q_EMIT r.log.changed();
        QTRY_COMPARE(r.title(), QString("others switched on"));
    }

    void recreatedDatabaseIsFollowed()
    {
        Reader r;
        {
            Fixture fixture(r.path);
            for (int i = 0; i < 10; ++i)
                fixture.message("org.telegram.desktop", "old");
        }
        r.inbox.apply();
        QTRY_COMPARE(r.inbox.last(), 10);
        // The new file numbers its records from 1 again, so its top of 2 lies below the position
        // of 10. The position drops to 2, and the record with id 3 then counts as new.
        QVERIFY(QFile::remove(r.path));
        Fixture fresh(r.path);
        fresh.message("org.telegram.desktop", "one");
        fresh.message("org.telegram.desktop", "two");
        Q_EMIT r.log.changed();
        QTRY_COMPARE(r.inbox.last(), 2);
        fresh.message("org.telegram.desktop", "three");
        Q_EMIT r.log.changed();
        QTRY_COMPARE(r.title(), QString("three"));
    }

    void accessComesAndGoes()
    {
        Reader r;
        // With no database at either path, neither a probe nor apply nor a change of the log may
        // report access.
        r.inbox.probe();
        r.inbox.apply();
        Q_EMIT r.log.changed();
        QVERIFY(!r.inbox.allowed());
        // The database appears whole, as access does: a read still running must not see it half made.
        const QString staged = r.dir.filePath("staged.db");
        Fixture fixture(staged);
        fixture.message("org.telegram.desktop", "before access");
        QVERIFY(QFile::rename(staged, r.path));
        QSignalSpy allowed(&r.inbox, &Inbox::allowedChanged);
        Q_EMIT r.log.changed();
        QTRY_VERIFY(r.inbox.allowed());
        // The first readable step is the baseline: what was there before is not shown.
        QTRY_COMPARE(r.inbox.last(), 1);
        QVERIFY(!r.activity.notice());

        QFile::remove(r.path);
        r.inbox.probe();
        QTRY_VERIFY(!r.inbox.allowed());
        // One signal for access gained and one for access lost; the reads in between that changed
        // nothing sent none. The position stays at 1 when the file goes.
        QCOMPARE(allowed.count(), 2);
        QCOMPARE(r.inbox.last(), 1);
    }

    void switchingOffStopsEverything()
    {
        Reader r;
        Fixture fixture(r.path);
        r.inbox.apply();
        QTRY_COMPARE(r.inbox.last(), 0);
        r.config.setLiveMessages(false);
        r.inbox.apply();
        QVERIFY(!r.log.recording);
        fixture.message("org.telegram.desktop", "while off");
        // The fake log still emits after recording has stopped, so the inbox itself must no longer
        // react to it.
        Q_EMIT r.log.changed();
        r.time.advance(10);
        // A reader left following the log would have read the new record by now.
        r.inbox.waitForReads();
        QCoreApplication::processEvents();
        QCOMPARE(r.inbox.last(), 0);
        QVERIFY(!r.activity.notice());
    }

    void example()
    {
        Reader r;
        // The example has to appear even with live messages off and without a database or a call
        // to apply.
        r.config.setLiveMessages(false);
        r.inbox.showExample();
        QCOMPARE(r.title(), QString("Book club"));
        QCOMPARE(r.activity.notice()->detail, QString("Are you coming tonight?"));
        QCOMPARE(r.activity.notice()->app, QString("com.apple.MobileSMS"));
    }
};

QTEST_MAIN(TestInbox)
#include "tst_inbox.moc"
