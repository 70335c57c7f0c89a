#include "Model/Config.h"
#include "Services/Tasks.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
// Seconds from 2001-01-01 UTC to the test's start.
const double startSeconds = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).secsTo(start);

// The list as its file holds it once the writes asked for are done.
QByteArray storedBytes(Tasks& tasks)
{
    tasks.waitForSaves();
    QFile file(tasks.path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonArray stored(Tasks& tasks) { return QJsonDocument::fromJson(storedBytes(tasks)).array(); }

// The stored list comes from the store's worker: 100,000 tasks take it seconds in a sanitized
// build on a busy machine.
bool arrived(const Tasks& tasks)
{
    return QTest::qWaitFor([&] { return tasks.ready(); }, 30000);
}

// Settings and the task list read again from the files the ones before wrote, as at the next start.
struct Restart {
    explicit Restart(const Defaults& before) : store(before.path()) {}
    Defaults store;
    Tasks tasks{store};
};

// Settings of a test's own and the list over them, once it has arrived.
struct Listed : TempConfig {
    Listed() { arrived(tasks); }
    Tasks tasks{store};
};

// Stores `items` through a list of its own, as a run before would have.
void keep(Defaults& store, const QList<Tasks::Item>& items)
{
    Tasks before(store);
    arrived(before);
    before.setItems(items);
    before.waitForSaves();
}

QList<Tasks::Item> many(int count, const QString& title)
{
    QList<Tasks::Item> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append({QUuid::createUuid(), title + QString::number(i), i % 3 == 0, i % 5, start, std::nullopt});
    return items;
}

// The file's identity and last change, which a write replaces.
std::pair<ino_t, qint64> stamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0};
    return {info.st_ino, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

Tasks::Item item(const char* id, const QString& title, bool done = false)
{
    return {QUuid(id), title, done, 0, start, std::nullopt};
}

} // namespace

class TasksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addTrimsAndStores_data();
    void addTrimsAndStores();
    void storedForm();
    void load_data();
    void load();
    void unreadableListIsKept();
    void listArrivesFromTheWorker_data();
    void listArrivesFromTheWorker();
    void unchangedListIsNotRewritten();
    void largeListSurvivesRestart_data();
    void largeListSurvivesRestart();
    void changeThatCannotBeStoredIsUndone();
    void listThatGrowsPastTheFileAsWrittenIsKept();
    void unwrittenChangesGoBackExactly_data();
    void unwrittenChangesGoBackExactly();
    void toggleAndRemoveFollowIds();
    void switchingTheWidgetOffTellsOnce();
    void colorIndex_data();
    void colorIndex();
};

void TasksTest::addTrimsAndStores_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("kept");

    QTest::newRow("plain") << "Buy milk" << "Buy milk";
    QTest::newRow("space before, line break after") << " Buy milk\n" << "Buy milk";
    QTest::newRow("inner spaces stay") << "\ta  b\r\n" << "a  b";
    QTest::newRow("markup is text") << "<b>bold</b>" << "<b>bold</b>";
    QTest::newRow("only spaces, tabs and line breaks") << " \t\n\r " << "";
    QTest::newRow("empty") << "" << "";
}

void TasksTest::addTrimsAndStores()
{
    QFETCH(QString, title);
    QFETCH(QString, kept);
    VirtualTime time(start);
    Listed listed;
    Tasks& tasks = listed.tasks;
    tasks.add(QStringLiteral("older"), 1, std::nullopt);
    QSignalSpy changes(&tasks, &Tasks::changed);

    tasks.add(title, 3, std::nullopt);

    if (kept.isEmpty()) {
        QCOMPARE(tasks.items().size(), 1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(stored(tasks).size(), 1);
        return;
    }
    QCOMPARE(tasks.items().size(), 2);
    const Tasks::Item& first = tasks.items().first();
    QCOMPARE(first.title, kept);
    QCOMPARE(first.done, false);
    QCOMPARE(first.color, 3);
    QCOMPARE(first.created, start);
    const QJsonArray array = stored(tasks);
    const QJsonObject object = array.first().toObject();
    QCOMPARE(object.value("title").toString(), kept);
    QCOMPARE(object.value("done").toBool(true), false);
    QCOMPARE(object.value("created").toDouble(), startSeconds);
    QVERIFY(!object.contains("due"));
    QCOMPARE(array.at(1).toObject().value("title").toString(), QStringLiteral("older"));
}

void TasksTest::storedForm()
{
    const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const QList<Tasks::Item> items{
        {QUuid("{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f}"), QStringLiteral("say \"hi\"\n"), true, -7,
            epoch.addMSecs(1500), epoch.addSecs(90)},
        {QUuid("{00000000-0000-0000-0000-00000000000a}"), QStringLiteral("Купить"), false, 2, epoch.addSecs(-60),
            std::nullopt},
    };
    const QByteArray bytes = Tasks::encode(items);
    QCOMPARE(bytes,
        QByteArray("[{\"id\":\"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F\",\"title\":\"say \\\"hi\\\"\\n\",\"done\":true,"
                   "\"color\":-7,\"created\":1.5,\"due\":90},"
                   "{\"id\":\"00000000-0000-0000-0000-00000000000A\",\"title\":\"")
            + QStringLiteral("Купить").toUtf8() + "\",\"done\":false,\"color\":2,\"created\":-60}]");
    QCOMPARE(Tasks::decode(bytes, start), items);
    QCOMPARE(Tasks::encode({}), QByteArray("[]"));
}

void TasksTest::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count"); // -1: the list does not load

    QTest::newRow("title only") << QByteArray(R"([{"title":"a"}])") << 1;
    QTest::newRow("nulls take the defaults")
        << QByteArray(R"([{"id":null,"title":"a","done":null,"color":null,"created":null,"due":null}])") << 1;
    QTest::newRow("unknown keys ignored") << QByteArray(R"([{"title":"a","tag":[1]}])") << 1;
    QTest::newRow("colour out of range survives") << QByteArray(R"([{"title":"a","color":9},{"title":"b","color":-2}])") << 2;
    QTest::newRow("lower-case id") << QByteArray(R"([{"id":"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f","title":"a"}])") << 1;
    QTest::newRow("empty array") << QByteArray("[]") << 0;
    QTest::newRow("one item lacks its title") << QByteArray(R"([{"title":"a"},{"done":true}])") << -1;
    QTest::newRow("colour as a string") << QByteArray(R"([{"title":"a","color":"2"}])") << -1;
    QTest::newRow("colour with a fraction") << QByteArray(R"([{"title":"a","color":1.5}])") << -1;
    QTest::newRow("title as a number") << QByteArray(R"([{"title":5}])") << -1;
    QTest::newRow("done as a number") << QByteArray(R"([{"title":"a","done":1}])") << -1;
    QTest::newRow("created as a string") << QByteArray(R"([{"title":"a","created":"now"}])") << -1;
    QTest::newRow("id not a uuid") << QByteArray(R"([{"id":"42","title":"a"}])") << -1;
    QTest::newRow("id in braces") << QByteArray(R"([{"id":"{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f}","title":"a"}])") << -1;
    QTest::newRow("element not an object") << QByteArray(R"([{"title":"a"},"b"])") << -1;
    QTest::newRow("object, not array") << QByteArray(R"({"title":"a"})") << -1;
    QTest::newRow("cut off") << QByteArray(R"([{"title":"a")") << -1;
    QTest::newRow("not JSON") << QByteArray("\xff\xfe") << -1;
}

// Lists kept in the settings, as earlier versions stored them, move into the list's own file.
void TasksTest::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    VirtualTime time(start);
    TempConfig settings;
    settings.store.setData(QStringLiteral("tasks"), bytes);

    Tasks tasks(settings.store);
    QVERIFY(arrived(tasks));

    if (count < 0) {
        QVERIFY(tasks.items().isEmpty());
        tasks.waitForSaves();
        QVERIFY(!QFile::exists(tasks.path()));
        QCOMPARE(settings.store.data(QStringLiteral("tasks")), bytes);
        QVERIFY(!settings.store.has(QStringLiteral("tasks.unreadable")));
        return;
    }
    QCOMPARE(tasks.items().size(), count);
    // Loading writes the list in full: every item carries the five keys always written.
    const QJsonArray array = stored(tasks);
    QCOMPARE(array.size(), count);
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        for (const char* key : {"id", "title", "done", "color", "created"})
            QVERIFY2(object.contains(key), key);
        QVERIFY(!object.contains("due"));
        QVERIFY(!object.contains("tag"));
    }
    if (count == 1 && !bytes.contains("6f1c")) {
        const Tasks::Item& loaded = tasks.items().first();
        QVERIFY(!loaded.id.isNull());
        QCOMPARE(loaded.color, 0);
        QCOMPARE(loaded.done, false);
        QCOMPARE(loaded.created, start);
    }
    if (count == 2) {
        QCOMPARE(tasks.items().at(0).color, 9);
        QCOMPARE(array.at(1).toObject().value("color").toInt(), -2);
    }
    // Once the file holds the list the settings let theirs go, and the next start reads the file.
    QVERIFY(!settings.store.has(QStringLiteral("tasks")));
    settings.store.waitForSaves();
    Restart again(settings.store);
    QVERIFY(!again.store.has(QStringLiteral("tasks")));
    QVERIFY(arrived(again.tasks));
    QCOMPARE(again.tasks.items(), tasks.items());
}

void TasksTest::unreadableListIsKept()
{
    VirtualTime time(start);
    const QByteArray first = R"([{"title":"keep me"},{"color":"red"}])";
    {
        // In the settings of an earlier version: set aside there once the file holds a new list.
        TempConfig settings;
        settings.store.setData(QStringLiteral("tasks"), first);
        Tasks tasks(settings.store);
        QVERIFY(arrived(tasks));
        tasks.add(QStringLiteral("new"), 0, std::nullopt);
        QCOMPARE(stored(tasks).size(), 1);
        QCOMPARE(settings.store.data(QStringLiteral("tasks.unreadable")), first);
        QVERIFY(!settings.store.has(QStringLiteral("tasks")));
        tasks.add(QStringLiteral("newer"), 0, std::nullopt);
        QCOMPARE(stored(tasks).size(), 2);
        QVERIFY(!settings.store.has(QStringLiteral("tasks.unreadable.1")));
    }
    {
        // A value of another kind, as a hand edit leaves it, goes aside as it is.
        TempConfig settings;
        settings.store.setString(QStringLiteral("tasks"), QStringLiteral("[{\"title\":\"typed\"}]"));
        Tasks tasks(settings.store);
        QVERIFY(arrived(tasks));
        QVERIFY(tasks.items().isEmpty());
        tasks.remove(Tasks::Item{});
        QCOMPARE(storedBytes(tasks), QByteArray("[]"));
        QCOMPARE(settings.store.string(QStringLiteral("tasks.unreadable")), QStringLiteral("[{\"title\":\"typed\"}]"));
    }
    // The list's own file, unreadable: kept beside it under the next free name before the first write.
    TempConfig settings;
    const QString path = QFileInfo(settings.store.path()).absolutePath() + QStringLiteral("/tasks.json");
    for (const QString& name : QStringList{path, path + QStringLiteral(".unreadable")}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(first);
    }
    Tasks tasks(settings.store);
    QVERIFY(arrived(tasks));
    QVERIFY(tasks.items().isEmpty());
    tasks.waitForSaves();
    QVERIFY(!QFile::exists(path + QStringLiteral(".unreadable.1")));
    tasks.add(QStringLiteral("new"), 0, std::nullopt);
    QCOMPARE(stored(tasks).size(), 1);
    QFile aside(path + QStringLiteral(".unreadable.1"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), first);
}

void TasksTest::listArrivesFromTheWorker_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("a task added first goes on top") << false << QStringList{"early", "stored"};
    QTest::newRow("a list cleared first stays empty") << true << QStringList{};
}

void TasksTest::listArrivesFromTheWorker()
{
    QFETCH(bool, clear);
    QFETCH(QStringList, titles);
    VirtualTime time(start);
    TempConfig settings;
    keep(settings.store, {item("{44444444-4444-4444-4444-444444444444}", "stored")});

    Tasks tasks(settings.store);
    // The list is read on a worker: the constructor returns without it.
    QVERIFY(!tasks.ready());
    QVERIFY(tasks.items().isEmpty());
    // A change made meanwhile neither waits nor overwrites the list on its way.
    if (clear)
        tasks.setItems({});
    else
        tasks.add(QStringLiteral("early"), 1, std::nullopt);
    QCOMPARE(tasks.items().size(), clear ? 0 : 1);
    QSignalSpy changes(&tasks, &Tasks::changed);
    QVERIFY(changes.wait());
    QVERIFY(tasks.ready());

    QStringList seen;
    for (const Tasks::Item& item : tasks.items())
        seen << item.title;
    QCOMPARE(seen, titles);
    QCOMPARE(stored(tasks).size(), titles.size());
}

void TasksTest::unchangedListIsNotRewritten()
{
    VirtualTime time(start);
    TempConfig settings;
    keep(settings.store, many(40, QStringLiteral("Task ")));
    settings.store.waitForSaves();
    const QString path = QFileInfo(settings.store.path()).absolutePath() + QStringLiteral("/tasks.json");
    const auto list = stamp(path);
    const auto defaults = stamp(settings.store.path());
    QVERIFY(list.first != 0);

    Restart again(settings.store);
    QVERIFY(arrived(again.tasks));
    QCOMPARE(again.tasks.items().size(), 40);
    again.tasks.waitForSaves();
    again.store.waitForSaves();
    QCOMPARE(stamp(path), list);
    QCOMPARE(stamp(settings.store.path()), defaults);
}

void TasksTest::largeListSurvivesRestart_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("titleLength");

    // Each past what the settings file may hold.
    QTest::newRow("320 tasks of 10,000 characters") << 320 << 10000;
    QTest::newRow("100,000 short tasks") << 100000 << 8;
}

void TasksTest::largeListSurvivesRestart()
{
    QFETCH(int, count);
    QFETCH(int, titleLength);
    VirtualTime time(start);
    TempConfig settings;
    {
        Tasks tasks(settings.store);
        QVERIFY(arrived(tasks));
        tasks.setItems(many(count, QString(titleLength, QLatin1Char('x'))));
        QVERIFY(tasks.add(QStringLiteral("the new one"), 2, std::nullopt));
        tasks.waitForSaves();
    }
    settings.store.waitForSaves();

    Restart again(settings.store);
    QVERIFY(arrived(again.tasks));
    QCOMPARE(again.tasks.items().size(), count + 1);
    QCOMPARE(again.tasks.items().first().title, QStringLiteral("the new one"));
    // A change of the list read back is kept as well.
    const Tasks::Item second = again.tasks.items().at(1);
    again.tasks.toggle(second);
    again.tasks.waitForSaves();
    again.store.waitForSaves();
    Restart third(again.store);
    QVERIFY(arrived(third.tasks));
    QCOMPARE(third.tasks.items().at(1).id, second.id);
    QCOMPARE(third.tasks.items().at(1).done, !second.done);
}

void TasksTest::changeThatCannotBeStoredIsUndone()
{
    VirtualTime time(start);
    {
        // Too large for the list's file: refused at once, and the list stays as stored.
        Listed listed;
        Tasks& tasks = listed.tasks;
        tasks.add(QStringLiteral("kept"), 0, std::nullopt);
        QSignalSpy refusals(&tasks, &Tasks::refused);
        // Every character is written as \u0001, six bytes.
        const QString huge(12 * 1024 * 1024, QChar(1));
        QVERIFY(!tasks.add(huge, 0, std::nullopt));
        QCOMPARE(refusals.count(), 1);
        QCOMPARE(refusals.first().first().value<Tasks::Refusal>(), Tasks::Refusal::full);
        QCOMPARE(tasks.items().size(), 1);
        QCOMPARE(stored(tasks).size(), 1);
    }
    // A disk that refuses the write: the change is taken back once the worker says so.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("settings")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    Defaults store(dir.filePath(QStringLiteral("settings/defaults.json")));
    Tasks tasks(store);
    QVERIFY(arrived(tasks));
    QSignalSpy refusals(&tasks, &Tasks::refused);
    tasks.add(QStringLiteral("lost"), 0, std::nullopt);
    QCOMPARE(tasks.items().size(), 1);
    tasks.waitForSaves();
    QVERIFY(tasks.items().isEmpty());
    QCOMPARE(refusals.count(), 1);
    QCOMPARE(refusals.first().first().value<Tasks::Refusal>(), Tasks::Refusal::unwritten);
}

// Another program's file can hold a task in far fewer bytes than the list writes it with: the
// parser takes control characters as they are, and the list writes each as \u0001, six bytes.
// Read whole, such a list is past what its file may hold as written. It stays as it is, unwritten
// and with nothing said; what would grow it further is refused, and what shrinks it is kept and
// stored once the list fits.
void TasksTest::listThatGrowsPastTheFileAsWrittenIsKept()
{
    VirtualTime time(start);
    TempConfig settings;
    const QString path = QFileInfo(settings.store.path()).absolutePath() + QStringLiteral("/tasks.json");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 12 MiB as read, 72 MiB as written.
    const QByteArray bytes = "[{\"title\":\"" + QByteArray(12 * 1024 * 1024, '\1') + "\"},{\"title\":\"small\"}]";
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    Tasks tasks(settings.store);
    QSignalSpy refusals(&tasks, &Tasks::refused);
    QVERIFY(arrived(tasks));
    QCOMPARE(tasks.items().size(), 2);
    QCOMPARE(storedBytes(tasks), bytes);
    QCOMPARE(refusals.count(), 0);

    QVERIFY(!tasks.add(QStringLiteral("one more"), 0, std::nullopt));
    QCOMPARE(tasks.items().size(), 2);
    QCOMPARE(refusals.takeFirst().first().value<Tasks::Refusal>(), Tasks::Refusal::full);

    // Ticking makes it a byte smaller, still past the file's bound: kept, and not yet stored.
    tasks.toggle(tasks.items().at(1));
    QVERIFY(tasks.items().at(1).done);
    QCOMPARE(storedBytes(tasks), bytes);
    QCOMPARE(refusals.count(), 1);
    QCOMPARE(refusals.takeFirst().first().value<Tasks::Refusal>(), Tasks::Refusal::full);

    tasks.remove(tasks.items().at(0));
    const QJsonArray now = stored(tasks);
    QCOMPARE(now.size(), 1);
    QCOMPARE(now.at(0)[QLatin1String("title")].toString(), QStringLiteral("small"));
    QVERIFY(now.at(0)[QLatin1String("done")].toBool());
    QCOMPARE(refusals.count(), 0);
}

void TasksTest::unwrittenChangesGoBackExactly_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("add") << QStringList{"add"};
    QTest::newRow("toggle") << QStringList{"toggle"};
    QTest::newRow("remove") << QStringList{"remove"};
    QTest::newRow("set whole") << QStringList{"set"};
    QTest::newRow("several") << QStringList{"toggle", "add", "remove", "toggle", "remove", "add"};
}

void TasksTest::unwrittenChangesGoBackExactly()
{
    QFETCH(QStringList, changes);
    VirtualTime time(start);
    TempConfig settings;
    keep(settings.store, many(40, QStringLiteral("task ")));
    Tasks tasks(settings.store);
    QVERIFY(arrived(tasks));
    const QList<Tasks::Item> before(tasks.items().cbegin(), tasks.items().cend());
    // A folder where the file goes: every write is refused.
    QVERIFY(QFile::remove(tasks.path()));
    QVERIFY(QDir().mkdir(tasks.path()));
    QSignalSpy refusals(&tasks, &Tasks::refused);
    for (const QString& change : changes) {
        if (change == QLatin1String("add"))
            tasks.add(QStringLiteral("lost"), 2, start.addDays(1));
        else if (change == QLatin1String("toggle"))
            tasks.toggle(tasks.items().at(3));
        else if (change == QLatin1String("remove"))
            tasks.remove(tasks.items().at(7));
        else
            tasks.setItems(many(3, QStringLiteral("other ")));
    }
    QVERIFY(tasks.items() != before);
    tasks.waitForSaves();
    QCOMPARE(tasks.items(), before);
    QCOMPARE(refusals.count(), 1);
    QCOMPARE(refusals.first().first().value<Tasks::Refusal>(), Tasks::Refusal::unwritten);
    // The titles of the tasks whose adding went back, for the field to give back, and no other.
    QCOMPARE(refusals.first().at(1).toStringList(), QStringList(changes.count(QStringLiteral("add")), QStringLiteral("lost")));

    // Once the disk takes writes again, the next change is stored on the list as it went back.
    QVERIFY(QDir(tasks.path()).removeRecursively());
    tasks.toggle(tasks.items().at(0));
    QList<Tasks::Item> expected = before;
    expected[0].done = !expected[0].done;
    QCOMPARE(Tasks::decode(storedBytes(tasks), start).value_or(QList<Tasks::Item>()), expected);
}

void TasksTest::toggleAndRemoveFollowIds()
{
    VirtualTime time(start);
    Listed listed;
    Tasks& tasks = listed.tasks;
    const char* twin = "{11111111-1111-1111-1111-111111111111}";
    tasks.setItems({item(twin, "a"), item("{22222222-2222-2222-2222-222222222222}", "b"), item(twin, "c")});

    // Only the id counts: a stale copy of the item finds it.
    tasks.toggle(item(twin, "stale title", true));
    QCOMPARE(tasks.items().at(0).done, true);
    QCOMPARE(tasks.items().at(2).done, false);
    tasks.toggle(tasks.items().at(0));
    QCOMPARE(tasks.items().at(0).done, false);
    QCOMPARE(tasks.items().at(0).title, QStringLiteral("a"));

    QSignalSpy changes(&tasks, &Tasks::changed);
    tasks.toggle(item("{33333333-3333-3333-3333-333333333333}", "none"));
    QCOMPARE(changes.count(), 0);
    tasks.remove(item("{33333333-3333-3333-3333-333333333333}", "none"));
    QCOMPARE(changes.count(), 1);
    tasks.remove(item(twin, "a"));
    QCOMPARE(tasks.items().size(), 1);
    QCOMPARE(tasks.items().first().title, QStringLiteral("b"));
    QCOMPARE(stored(tasks).size(), 1);
}

void TasksTest::switchingTheWidgetOffTellsOnce()
{
    TempConfig settings;
    settings.config.setWidgets({Widget::player, Widget::tasks});
    QSignalSpy off(&settings.config, &Config::switchedOff);
    QList<Widget> widgetsThen;
    connect(&settings.config, &Config::switchedOff, this, [&] { widgetsThen = settings.config.widgets(); });

    settings.config.set(Widget::tasks, false);

    QCOMPARE(off.count(), 1);
    QCOMPARE(off.first().first().value<Widget>(), Widget::tasks);
    QCOMPARE(widgetsThen, QList<Widget>{Widget::player});
    settings.config.reset();
    QCOMPARE(off.count(), 1);
}

void TasksTest::colorIndex_data()
{
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("entry");

    QTest::newRow("0") << qint64(0) << 0;
    QTest::newRow("4") << qint64(4) << 4;
    QTest::newRow("5 wraps") << qint64(5) << 0;
    QTest::newRow("-1 counts back") << qint64(-1) << 4;
    QTest::newRow("-5") << qint64(-5) << 0;
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << int(((std::numeric_limits<qint64>::min() % 5) + 5) % 5);
}

void TasksTest::colorIndex()
{
    QFETCH(qint64, index);
    QFETCH(int, entry);
    QCOMPARE(Tasks::color(index), Tasks::colors[size_t(entry)]);
}

QTEST_MAIN(TasksTest)
#include "tst_tasks.moc"
