/*
 * Checks the settings store through the JSON file it keeps: what is written, what each reader
 * makes of it, and what happens when the file is damaged, too large or cannot be saved. Changes
 * are made on the test's thread and saved by a worker, so a test waits for the saves before it
 * looks at the disk, or opens a second store on the same path to see what was really stored. The
 * tests share one temporary folder, emptied before each of them. The program's sync calls are
 * replaced, which lets a test hold the disk back.
 */
#include "Platform/Defaults.h"
#include "Platform/UnixSignals.h"
#include "Platform/WriteBehind.h"
#include "fakes/FileSizeLimit.h"
#include "fakes/VirtualTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// The disk's sync, as slow as a busy disk's when a test holds it: it waits until the test lets
// go (at most two seconds) and notes the thread that asked. Defined in the test program, it
// stands in for the C library's for the program's saves too.
struct SlowDisk {
    // Guards the two fields below, which the saving thread and the test thread both use.
    std::mutex lock;
    std::condition_variable released;
    bool holding = false;
    std::vector<std::thread::id> syncs;

    // The caller is noted before the wait, so a test can see a sync that is still being held.
    // Waiting gives up the lock, otherwise seen() and hold() would block as well. The result is 0
    // even when the two seconds run out, so a slow sync never counts as a failed one.
    int sync()
    {
        std::unique_lock guard(lock);
        syncs.push_back(std::this_thread::get_id());
        released.wait_for(guard, std::chrono::seconds(2), [this] { return !holding; });
        return 0;
    }
    // Both switching on and switching off clear the list, so a test has to fetch seen() before it
    // lets go.
    void hold(bool on)
    {
        const std::lock_guard guard(lock);
        holding = on;
        syncs.clear();
        released.notify_all();
    }
    std::vector<std::thread::id> seen()
    {
        const std::lock_guard guard(lock);
        return syncs;
    }
} slowDisk;

} // namespace

// C linkage gives these the names of the library's functions, so the program's calls end up here.
// Nothing is really synced in this test program.
extern "C" int fsync(int) { return slowDisk.sync(); }
extern "C" int fdatasync(int) { return slowDisk.sync(); }

class TestDefaults : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath("Quillmere/defaults.json"); }
    // The folder is made first, since opening a file for writing does not create its parents.
    void writeFile(const QByteArray& bytes)
    {
        QDir().mkpath(dir_.filePath("Quillmere"));
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // The full-disk test depends on a write past the size limit returning an error. By default the
    // signal sent for it would end the whole test program.
    void initTestCase() { UnixSignals::failWritesPastSizeLimit(); }
    // Runs before every test and every data row. It lists plain files only, so a test that leaves
    // a folder or a pipe behind has to remove it itself, and files outside this folder stay too.
    void init()
    {
        QDir folder(dir_.filePath("Quillmere"));
        for (const QString& name : folder.entryList(QDir::Files))
            folder.remove(name);
    }

    // What people see when they open the file: plain values, data alone in an object.
    void fileHoldsPlainValues()
    {
        {
            // Nothing waits for the saves here: the file is read after the block, so the store's
            // end has to have written it.
            Defaults store(path());
            store.setInteger("look", 2);
            store.setDouble("glassLevel", 0.65);
            // A double without a fraction is written as 150, not 150.0.
            store.setDouble("markerWidth", 150);
            store.setString("style", "glass");
            store.setBool("hotkeys", true);
            store.setStringArray("widgets", {"player", "pulse"});
            store.setStringArray("hiddenDisplays", {});
            // The length is given because the value has a zero byte in it, where a plain C string
            // would end.
            store.setData("tasks", QByteArray("[]\0x", 4));
        }
        const QByteArray text = readFile();
        for (const char* line : {"\"look\": 2,", "\"glassLevel\": 0.65,", "\"markerWidth\": 150,", "\"style\": \"glass\"",
                                 "\"hotkeys\": true,", "\"hiddenDisplays\": [\n    ],", "\"tasks\": {\n        \"data\": \"W10AeA==\"\n    }"})
            QVERIFY2(text.contains(line), line);
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        QCOMPARE(object.value("widgets").toArray(), (QJsonArray{"player", "pulse"}));
        // The eight values set above and nothing else, so the store adds no entries of its own.
        QCOMPARE(object.size(), 8);
    }

    // The reader names the kind, so whole numbers and fractions stay apart without tags.
    void valuesSurviveReloadWithTheirKinds()
    {
        // 2^53 + 1 is the first whole number a double cannot hold. Going through a double on the
        // way to the file or back would turn 9007199254740993 into 9007199254740992.
        const qint64 big = (qint64(1) << 53) + 1;
        {
            Defaults store(path());
            store.setInteger("i", 2);
            store.setInteger("big", big);
            store.setDouble("whole", 2.0);
            store.setDouble("d", 0.1);
            store.setString("numeric", "42");
            store.setStringArray("empty", {});
            store.setData("blob", QByteArray("[]\0x", 4));
        }
        Defaults store(path());
        QCOMPARE(store.integer("i"), 2);
        QCOMPARE(store.integer("big"), big);
        QCOMPARE(store.real("whole"), 2.0);
        QCOMPARE(store.real("d"), 0.1);
        QCOMPARE(store.string("numeric"), QString("42"));
        QCOMPARE(store.stringArray("empty"), QStringList());
        QCOMPARE(store.data("blob"), QByteArray("[]\0x", 4));
        QVERIFY(!store.has("missing"));
        QVERIFY(!store.holds("missing", Defaults::Kind::boolean));
        QCOMPARE(store.stringArray("missing"), std::nullopt);
    }

    // What each reader makes of a value, hand-written or not; "-" where it reads nothing.
    void readersByKind_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("asBool");
        QTest::addColumn<QString>("asInteger");
        QTest::addColumn<QString>("asReal");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<QString>("asStrings");
        QTest::addColumn<QString>("asData");
        QTest::newRow("true") << QByteArray("true") << "1" << "1" << "1" << "-" << "-" << "-";
        QTest::newRow("whole number") << QByteArray("3") << "1" << "3" << "3" << "-" << "-" << "-";
        QTest::newRow("zero") << QByteArray("0") << "0" << "0" << "0" << "-" << "-" << "-";
        // Fractions are cut towards zero and not rounded: 2.75 gives 2 and -2.75 gives -2.
        QTest::newRow("fraction") << QByteArray("2.75") << "1" << "2" << "2.75" << "-" << "-" << "-";
        QTest::newRow("negative fraction") << QByteArray("-2.75") << "1" << "-2" << "-2.75" << "-" << "-" << "-";
        // Too large for 64 bits, so the integer reader stops at the largest value instead of
        // overflowing.
        QTest::newRow("huge") << QByteArray("1e300") << "1" << "9223372036854775807" << "1e+300" << "-" << "-" << "-";
        // The integer keeps every digit. The real looks shorter only because QString::number
        // prints six significant digits.
        QTest::newRow("beyond doubles") << QByteArray("9007199254740993") << "1" << "9007199254740993" << "9.0072e+15" << "-" << "-" << "-";
        // Number readers ignore the spaces around the 7, while the string reader returns them
        // untouched.
        QTest::newRow("numeric string") << QByteArray("\" 7 \"") << "1" << "7" << "7" << " 7 " << "-" << "-";
        QTest::newRow("yes") << QByteArray("\"YES\"") << "1" << "-" << "-" << "YES" << "-" << "-";
        QTest::newRow("false string") << QByteArray("\"false\"") << "0" << "-" << "-" << "false" << "-" << "-";
        QTest::newRow("word") << QByteArray("\"glass\"") << "-" << "-" << "-" << "glass" << "-" << "-";
        QTest::newRow("strings") << QByteArray("[\"a\", \"b\"]") << "-" << "-" << "-" << "-" << "a|b" << "-";
        // An empty text here means an empty list was read, which differs from "-", where nothing
        // was read.
        QTest::newRow("empty array") << QByteArray("[]") << "-" << "-" << "-" << "-" << "" << "-";
        QTest::newRow("mixed array") << QByteArray("[\"a\", 1]") << "-" << "-" << "-" << "-" << "-" << "-";
        QTest::newRow("data") << QByteArray(R"({"data": "eA=="})") << "-" << "-" << "-" << "-" << "-" << "x";
        QTest::newRow("bad base64") << QByteArray(R"({"data": "e!=="})") << "-" << "-" << "-" << "-" << "-" << "-";
        // An object counts as data only when "data" is its sole key; anything more makes it an
        // unknown object.
        QTest::newRow("data and more") << QByteArray(R"({"data": "eA==", "x": 1})") << "-" << "-" << "-" << "-" << "-" << "-";
        QTest::newRow("null") << QByteArray("null") << "-" << "-" << "-" << "-" << "-" << "-";
        QTest::newRow("unknown object") << QByteArray(R"({"date": "2026"})") << "-" << "-" << "-" << "-" << "-" << "-";
        // Files written before kept a tag on every entry.
        QTest::newRow("tagged int") << QByteArray(R"({"int": 2})") << "1" << "2" << "2" << "-" << "-" << "-";
        // 0.65 reads as false and as the integer 0, whereas 2.75 above reads as true.
        QTest::newRow("tagged double") << QByteArray(R"({"double": 0.65})") << "0" << "0" << "0.65" << "-" << "-" << "-";
        QTest::newRow("tagged bool") << QByteArray(R"({"bool": false})") << "0" << "0" << "0" << "-" << "-" << "-";
        QTest::newRow("tagged string") << QByteArray(R"({"string": "glass"})") << "-" << "-" << "-" << "glass" << "-" << "-";
        QTest::newRow("tagged strings") << QByteArray(R"({"strings": ["a"]})") << "-" << "-" << "-" << "-" << "a" << "-";
    }
    void readersByKind()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, asBool);
        QFETCH(QString, asInteger);
        QFETCH(QString, asReal);
        QFETCH(QString, asString);
        QFETCH(QString, asStrings);
        QFETCH(QString, asData);
        writeFile("{\"k\": " + entry + "}");
        Defaults store(path());
        QVERIFY(store.has("k"));
        using Kind = Defaults::Kind;
        // The plain readers return false or 0 for an unreadable value too, so holds() decides
        // whether their result counts or "-" is shown.
        const auto read = [&](Kind kind, const QString& value) { return store.holds("k", kind) ? value : QString("-"); };
        QCOMPARE(read(Kind::boolean, QString::number(store.boolValue("k"))), asBool);
        QCOMPARE(read(Kind::integer, QString::number(store.integer("k"))), asInteger);
        QCOMPARE(read(Kind::real, QString::number(store.real("k"))), asReal);
        QCOMPARE(store.string("k").value_or("-"), asString);
        QCOMPARE(store.holds("k", Kind::string), asString != "-");
        QCOMPARE(store.stringArray("k").has_value() ? store.stringArray("k")->join('|') : QString("-"), asStrings);
        QCOMPARE(store.holds("k", Kind::strings), asStrings != "-");
        QCOMPARE(store.data("k").has_value() ? QString::fromLatin1(*store.data("k")) : QString("-"), asData);
        QCOMPARE(store.holds("k", Kind::data), asData != "-");
        // The plain readers give false and 0 for what they cannot read.
        if (asBool == "-")
            QCOMPARE(store.boolValue("k"), false);
        if (asInteger == "-")
            QCOMPARE(store.integer("k"), 0);
    }

    // A file of the tagged form loads, and the next write leaves every entry plain.
    void taggedFileIsWrittenPlainOnTheNextChange()
    {
        writeFile(R"({"look": {"int": 2}, "glassLevel": {"double": 0.5}, "style": {"string": "classic"},
                      "hotkeys": {"bool": false}, "widgets": {"strings": ["notes"]}, "tasks": {"data": "W10="}})");
        Defaults store(path());
        // The change concerns a new key only, yet all the old entries must come out converted,
        // since the file is written as a whole.
        store.setBool("stayPut", true);
        store.waitForSaves();
        const QJsonObject expected{{"look", 2}, {"glassLevel", 0.5}, {"style", "classic"}, {"hotkeys", false},
            {"widgets", QJsonArray{"notes"}}, {"tasks", QJsonObject{{"data", "W10="}}}, {"stayPut", true}};
        QCOMPARE(QJsonDocument::fromJson(readFile()).object(), expected);
        QVERIFY(readFile().contains("\"look\": 2,"));
    }

    void unreadableFileIsMovedAsideAndNotOverwritten()
    {
        writeFile("{not json");
        Defaults store(path());
        QVERIFY(!store.has("k"));
        QFile aside(path() + ".unreadable");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{not json"));
        // With the bad file out of the way, the store starts empty and can save under the usual
        // name again.
        store.setBool("k", true);
        store.waitForSaves();
        QVERIFY(Defaults(path()).boolValue("k"));
    }

    // Each bad file pushes the earlier copies one number up; the five newest stay.
    void unreadableFilesKeepTheFiveNewest()
    {
        // The bad file is moved while the store is being made, so the path is free again at the
        // end of each round.
        for (int n = 1; n <= 7; ++n) {
            writeFile("{bad " + QByteArray::number(n));
            Defaults store(path());
            QVERIFY(!QFile::exists(path()));
        }
        const QStringList kept{"defaults.json.unreadable", "defaults.json.unreadable.1", "defaults.json.unreadable.2",
                               "defaults.json.unreadable.3", "defaults.json.unreadable.4"};
        QCOMPARE(QDir(dir_.filePath("Quillmere")).entryList(QDir::Files, QDir::Name), kept);
        // The newest copy has no number. Age 0 therefore holds "bad 7" and age 4, the file ending
        // in ".4", holds "bad 3"; the first two are gone.
        for (int age = 0; age < kept.size(); ++age) {
            QFile copy(dir_.filePath("Quillmere/" + kept[age]));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), "{bad " + QByteArray::number(7 - age));
        }
    }

    // Whatever stands in the file's place, loading finishes at once and takes in at most
    // `largestFile`: anything else is moved aside like a bad file, and the next change writes a
    // file of its own.
    void strangeFilesAreSetAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to an endless device") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("larger than read") << "large";
    }
    // Opening a pipe that nobody writes to can block, and the link leads to a device that never
    // reaches its end, so a careless load would hang here. The large file holds `largestFile`
    // characters plus the JSON around them, just over the limit.
    void strangeFilesAreSetAside()
    {
        QFETCH(QString, kind);
        QDir().mkpath(dir_.filePath("Quillmere"));
        const QByteArray local = QFile::encodeName(path());
        if (kind == "pipe")
            QCOMPARE(::mkfifo(local.constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path()));
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path()));
        else
            writeFile("{\"notes\": \"" + QByteArray(Defaults::largestFile, 'x') + "\"}");

        Defaults store(path());
        QVERIFY(!store.has("notes"));
        QVERIFY(QFileInfo::exists(path() + ".unreadable"));
        store.setBool("hotkeys", true);
        QVERIFY(store.lastSaveSucceeded());
        // isFile() follows links, so the link has to be ruled out separately.
        QVERIFY(QFileInfo(path()).isFile() && !QFileInfo(path()).isSymLink());
        QVERIFY(Defaults(path()).boolValue("hotkeys"));
        // init() does not clear away pipes or folders, and a leftover would stand in the way of
        // the next row. remove() fails on a folder, which then goes with its contents.
        QVERIFY(QFile::remove(path() + ".unreadable") || QDir(path() + ".unreadable").removeRecursively());
    }

    // Notes, tasks and the weather city are the user's own business.
    void fileIsItsOwnersAlone()
    {
        writeFile("{}");
        // Opens the file to everybody first, so the check below shows that saving narrows the
        // rights and does not just keep them.
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        Defaults store(path());
        store.setString("notes", "private");
        store.waitForSaves();
        QCOMPARE(QFile::permissions(path()) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    // What is written loads again: entries that only fit unindented are written so, and entries
    // that fit no way leave the file on disk as it was.
    void writtenFileLoadsAgain()
    {
        Defaults store(path());
        // Unindented, each entry takes 7 bytes with quotes and comma, about 0.7 of the limit in
        // all. Indentation adds a line break and eight spaces, 16 bytes each or 1.6 of the limit,
        // so only the unindented form fits.
        store.setStringArray("shortcuts", QStringList(Defaults::largestFile / 10, "tile"));
        QVERIFY(store.lastSaveSucceeded());
        // The size is read directly after the call above, so lastSaveSucceeded() must have waited
        // for the save to finish.
        QVERIFY(QFileInfo(path()).size() <= Defaults::largestFile);
        QCOMPARE(Defaults(path()).stringArray("shortcuts")->size(), Defaults::largestFile / 10);

        const QByteArray before = readFile();
        // This text alone is as long as the limit, so with its quotes it cannot fit in any form.
        store.setString("notes", QString(Defaults::largestFile, u'x'));
        QVERIFY(!store.lastSaveSucceeded());
        QCOMPARE(readFile(), before);
        // The oversized entry stayed in memory after the failed save. Once it is gone, the rest
        // can be saved again.
        store.remove("notes");
        QVERIFY(store.lastSaveSucceeded());
    }

    // An entry that no reader understands still has to survive a write, or a file shared with a
    // version that knows it would lose data.
    void unknownEntriesAreKeptOnWrite()
    {
        writeFile(R"({"future": {"date": "2026-12-14"}, "odd": 5})");
        Defaults store(path());
        store.setInteger("look", 2);
        store.waitForSaves();
        const auto object = QJsonDocument::fromJson(readFile()).object();
        QCOMPARE(object.value("future").toObject().value("date").toString(), QString("2026-12-14"));
        QCOMPARE(object.value("odd").toInt(), 5);
    }

    // Changes return at once while the disk takes its time: the file is synced on a worker, and
    // once it is done, holds the newest values.
    void changesDoNotWaitForTheDisk()
    {
        Defaults store(path());
        slowDisk.hold(true);
        for (int look = 1; look <= 3; ++look)
            store.setInteger("look", look);
        // Waits until a save has reached the held sync, which shows that the three changes above
        // returned without it.
        QTRY_VERIFY(!slowDisk.seen().empty());
        // Copied before the disk is released, because hold() empties the list.
        const std::vector<std::thread::id> syncs = slowDisk.seen();
        slowDisk.hold(false);
        // The test's own thread must not be among those that synced.
        QVERIFY(std::find(syncs.begin(), syncs.end(), std::this_thread::get_id()) == syncs.end());
        QVERIFY(store.lastSaveSucceeded());
        QCOMPARE(Defaults(path()).integer("look"), 3);
    }

    // A write that fails part-way leaves the file as it was, byte for byte, and keeps the change
    // pending: it lands with the next change, a retry, or the program's end, once there is room.
    void fullDiskKeepsTheFileUntilTheChangeLands_data()
    {
        QTest::addColumn<QString>("landing");
        QTest::newRow("next change") << "next change";
        QTest::newRow("retry") << "retry";
        QTest::newRow("end") << "end";
    }
    void fullDiskKeepsTheFileUntilTheChangeLands()
    {
        QFETCH(QString, landing);
        // Declared before the store, so it is destroyed after it and the store never outlives the
        // clock it runs on.
        VirtualTime time;
        Defaults store(path());
        store.setString("notes", QString(20000, u'n'));
        QVERIFY(store.lastSaveSucceeded());
        const QByteArray before = readFile();
        {
            // The 20000 characters saved above already exceed 8192 bytes, so any new version of
            // the file breaks off part-way. The limit ends with this block.
            const FileSizeLimit full(8192);
            store.setBool("clipboardGrid", true);
            QVERIFY(!store.lastSaveSucceeded());
            QCOMPARE(readFile(), before);
            // A retry while the disk is still full fails the same way.
            QCoreApplication::processEvents();
            // Time moves only when the test says so, which makes the first retry happen now, while
            // the limit still holds.
            time.advance(WriteBehind::firstRetry);
            QVERIFY(!store.lastSaveSucceeded());
            QCOMPARE(readFile(), before);
            // A failed attempt must not leave its half-written file beside the real one.
            QCOMPARE(QDir(dir_.filePath("Quillmere")).entryList(QDir::Files), QStringList{"defaults.json"});
        }
        // The change is kept in memory although it has not reached the disk.
        QVERIFY(store.boolValue("clipboardGrid"));
        if (landing == "next change") {
            store.setInteger("look", 2);
        } else if (landing == "retry") {
            QCoreApplication::processEvents();
            // The first retry has failed by now; twice the first delay has to be enough to reach
            // the next one.
            time.advance(2 * WriteBehind::firstRetry);
        } else {
            // Stands for the program's end: the pending change has to be written without waiting
            // for a retry.
            store.waitForSaves();
        }
        QVERIFY(store.lastSaveSucceeded());
        const Defaults reread(path());
        QVERIFY(reread.boolValue("clipboardGrid"));
        QCOMPARE(reread.string("notes")->size(), 20000);
    }

    // A settings file kept elsewhere and linked in (a dotfiles folder) stays linked.
    void linkedFileIsWrittenWhereItLeads()
    {
        QDir().mkpath(dir_.filePath("Quillmere"));
        const QString kept = dir_.filePath("kept.json");
        // This file lies outside the folder that init() empties, so it is removed here. The link
        // then leads to a file that does not exist yet, and the first save has to create it there.
        QFile::remove(kept);
        QVERIFY(QFile::link(kept, path()));
        Defaults store(path());
        store.setInteger("look", 2);
        QVERIFY(store.lastSaveSucceeded());
        // Replacing the path itself with a new file would have turned the link into a plain copy
        // and left the linked file behind.
        QCOMPARE(QFileInfo(path()).symLinkTarget(), kept);
        QCOMPARE(Defaults(kept).integer("look"), 2);
    }

    // A binary value is turned into its stored form by the writer, never by the thread setting it.
    void binaryValuesAreMadeByTheWriter()
    {
        std::mutex lock;
        std::vector<std::thread::id> makers;
        Defaults store(path());
        // The store is handed a function instead of bytes. It uses local variables by reference,
        // so these are declared before the store and outlive it, and the lock is needed because it
        // runs on another thread.
        store.setData("tasks", [&] {
            const std::lock_guard guard(lock);
            makers.push_back(std::this_thread::get_id());
            return QByteArray("[]");
        });
        store.waitForSaves();
        // One save calls the function once; the value is not made a second time.
        QCOMPARE(makers.size(), size_t(1));
        QVERIFY(makers.front() != std::this_thread::get_id());
        QCOMPARE(Defaults(path()).data("tasks"), QByteArray("[]"));
    }

    // Binary values land in the file as they always have, whether loaded, set, copied, replaced
    // or removed, so older and newer versions read each other's files.
    void binaryValuesKeepTheirStoredForm()
    {
        writeFile(R"({"old": {"data": "AAE="}, "gone": {"data": "AA=="}})");
        Defaults store(path());
        store.setData("tasks", QByteArray("[]\0x", 4));
        // Copies a value just set, which may not have been turned into its stored form yet. The
        // next line copies one that came from the file.
        store.copy("tasks", "tasks.unreadable");
        store.copy("old", "old.copy");
        // The later call must win: a binary value still waiting for the writer may not come back
        // over the string, nor over the removal below.
        store.setData("swapped", QByteArray("a"));
        store.setString("swapped", "plain");
        store.setData("gone", QByteArray("b"));
        store.remove("gone");
        store.waitForSaves();
        const auto data = [](const char* base64) { return QJsonObject{{"data", base64}}; };
        const QJsonObject expected{{"old", data("AAE=")}, {"old.copy", data("AAE=")}, {"swapped", "plain"},
                                   {"tasks", data("W10AeA==")}, {"tasks.unreadable", data("W10AeA==")}};
        // Compares the whole text, so indentation and order count as well. QJsonObject keeps its
        // keys sorted, which makes the order predictable.
        QCOMPARE(readFile(), QJsonDocument(expected).toJson(QJsonDocument::Indented));
        // The copy can be read from the same store, without loading the file again.
        QCOMPARE(store.data("tasks.unreadable"), QByteArray("[]\0x", 4));
        QVERIFY(!store.has("gone"));
        QVERIFY(!store.holds("swapped", Defaults::Kind::data));
        QVERIFY(store.holds("tasks", Defaults::Kind::data));
        QVERIFY(!store.holds("tasks", Defaults::Kind::string));
    }

    void batchWritesOnceAtTheEnd()
    {
        Defaults store(path());
        {
            Defaults::Batch batch(store);
            store.setBool("a", true);
            // Inside the batch even the first change must not reach the disk. The file did not
            // exist before, so its absence shows that nothing was saved.
            QVERIFY(!QFile::exists(path()));
            store.setBool("b", true);
        }
        // The batch has ended with its block and passed both changes on. The wait lets the worker
        // finish before a second store reads the file.
        store.waitForSaves();
        Defaults reread(path());
        QVERIFY(reread.boolValue("a") && reread.boolValue("b"));
    }
};

QTEST_GUILESS_MAIN(TestDefaults)
#include "tst_defaults.moc"
