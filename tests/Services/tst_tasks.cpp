#include "Model/Config.h"
#include "Services/Tasks.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
// Seconds from 2001-01-01 UTC to the test's start.
const double startSeconds = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).secsTo(start);

QJsonArray stored(const Defaults& store)
{
    return QJsonDocument::fromJson(store.data(QStringLiteral("tasks")).value_or(QByteArray())).array();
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
    TempConfig settings;
    Tasks tasks(settings.store);
    tasks.add(QStringLiteral("older"), 1, std::nullopt);
    QSignalSpy writes(&settings.store, &Defaults::changed);

    tasks.add(title, 3, std::nullopt);

    if (kept.isEmpty()) {
        QCOMPARE(tasks.items().size(), 1);
        QCOMPARE(writes.count(), 0);
        return;
    }
    QCOMPARE(tasks.items().size(), 2);
    const Tasks::Item& first = tasks.items().first();
    QCOMPARE(first.title, kept);
    QCOMPARE(first.done, false);
    QCOMPARE(first.color, 3);
    QCOMPARE(first.created, start);
    const QJsonObject object = stored(settings.store).first().toObject();
    QCOMPARE(object.value("title").toString(), kept);
    QCOMPARE(object.value("done").toBool(true), false);
    QCOMPARE(object.value("created").toDouble(), startSeconds);
    QVERIFY(!object.contains("due"));
    QCOMPARE(stored(settings.store).at(1).toObject().value("title").toString(), QStringLiteral("older"));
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

void TasksTest::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    VirtualTime time(start);
    TempConfig settings;
    settings.store.setData(QStringLiteral("tasks"), bytes);

    Tasks tasks(settings.store);

    if (count < 0) {
        QVERIFY(tasks.items().isEmpty());
        QCOMPARE(settings.store.data(QStringLiteral("tasks")), bytes);
        QVERIFY(!settings.store.has(QStringLiteral("tasks.unreadable")));
        return;
    }
    QCOMPARE(tasks.items().size(), count);
    // Loading rewrites the list in full: every item carries the five keys always written.
    const QJsonArray array = stored(settings.store);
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
}

void TasksTest::unreadableListIsKept()
{
    VirtualTime time(start);
    TempConfig settings;
    const QByteArray first = R"([{"title":"keep me"},{"color":"red"}])";
    settings.store.setData(QStringLiteral("tasks"), first);
    {
        Tasks tasks(settings.store);
        tasks.add(QStringLiteral("new"), 0, std::nullopt);
        QCOMPARE(settings.store.data(QStringLiteral("tasks.unreadable")), first);
        QCOMPARE(stored(settings.store).size(), 1);
        // Set aside once: later saves just store the list.
        tasks.add(QStringLiteral("newer"), 0, std::nullopt);
        QVERIFY(!settings.store.has(QStringLiteral("tasks.unreadable.1")));
    }
    // A value of another kind, as a hand edit leaves it, goes aside as it is, under the next free key.
    settings.store.setString(QStringLiteral("tasks"), QStringLiteral("[{\"title\":\"typed\"}]"));
    Tasks again(settings.store);
    QVERIFY(again.items().isEmpty());
    again.remove(Tasks::Item{});
    QCOMPARE(settings.store.data(QStringLiteral("tasks.unreadable")), first);
    QCOMPARE(settings.store.string(QStringLiteral("tasks.unreadable.1")), QStringLiteral("[{\"title\":\"typed\"}]"));
    QCOMPARE(settings.store.data(QStringLiteral("tasks")), QByteArray("[]"));

    // The file holds the same after a reload.
    settings.store.waitForSaves();
    Defaults reread(settings.store.path());
    QCOMPARE(reread.data(QStringLiteral("tasks.unreadable")), first);
}

void TasksTest::toggleAndRemoveFollowIds()
{
    VirtualTime time(start);
    TempConfig settings;
    Tasks tasks(settings.store);
    const char* twin = "{11111111-1111-1111-1111-111111111111}";
    tasks.setItems({item(twin, "a"), item("{22222222-2222-2222-2222-222222222222}", "b"), item(twin, "c")});

    // Only the id counts: a stale copy of the item finds it.
    tasks.toggle(item(twin, "stale title", true));
    QCOMPARE(tasks.items().at(0).done, true);
    QCOMPARE(tasks.items().at(2).done, false);
    tasks.toggle(tasks.items().at(0));
    QCOMPARE(tasks.items().at(0).done, false);
    QCOMPARE(tasks.items().at(0).title, QStringLiteral("a"));

    QSignalSpy writes(&settings.store, &Defaults::changed);
    tasks.toggle(item("{33333333-3333-3333-3333-333333333333}", "none"));
    QCOMPARE(writes.count(), 0);
    tasks.remove(item("{33333333-3333-3333-3333-333333333333}", "none"));
    QCOMPARE(writes.count(), 1);
    tasks.remove(item(twin, "a"));
    QCOMPARE(tasks.items().size(), 1);
    QCOMPARE(tasks.items().first().title, QStringLiteral("b"));
    QCOMPARE(stored(settings.store).size(), 1);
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
