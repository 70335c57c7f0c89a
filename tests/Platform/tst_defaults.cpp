#include "Platform/Defaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestDefaults : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath("Quillmere/defaults.json"); }
    void writeFile(const QByteArray& bytes)
    {
        QDir().mkpath(dir_.filePath("Quillmere"));
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void init() { QFile::remove(path()); QFile::remove(path() + ".unreadable"); }

    void valuesSurviveReloadWithTheirKinds()
    {
        {
            Defaults store(path());
            store.setBool("b", true);
            store.setInteger("i", 2);
            store.setDouble("d", 2.0);
            store.setString("s", "glass");
            store.setStringArray("empty", {});
            store.setStringArray("list", {"a", "b"});
            store.setData("blob", QByteArray("[]\0x", 4));
        }
        Defaults store(path());
        QCOMPARE(store.boolValue("b"), true);
        QCOMPARE(store.integer("i"), 2);
        QCOMPARE(store.string("i"), QString("2"));
        QCOMPARE(store.real("d"), 2.0);
        QCOMPARE(store.string("s"), QString("glass"));
        QCOMPARE(store.stringArray("empty"), QStringList());
        QVERIFY(store.has("empty"));
        QCOMPARE(store.stringArray("list"), QStringList({"a", "b"}));
        QCOMPARE(store.data("blob"), QByteArray("[]\0x", 4));
        QVERIFY(!store.has("missing"));
        QCOMPARE(store.stringArray("missing"), std::nullopt);
    }

    // A value of another kind reads the way the typed readers coerce it.
    void readersCoerceOtherKinds_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<qint64>("asInteger");
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<QString>("asString"); // "<none>" for no string
        QTest::addColumn<bool>("hasArray");
        QTest::newRow("int") << QByteArray(R"({"int": 3})") << true << qint64(3) << 3.0 << "3" << false;
        QTest::newRow("double") << QByteArray(R"({"double": 2.75})") << true << qint64(2) << 2.75 << "2.75" << false;
        QTest::newRow("bool") << QByteArray(R"({"bool": true})") << true << qint64(1) << 1.0 << "1" << false;
        QTest::newRow("numeric string") << QByteArray(R"({"string": " 7 "})") << true << qint64(7) << 7.0 << " 7 " << false;
        QTest::newRow("yes string") << QByteArray(R"({"string": "YES"})") << true << qint64(0) << 0.0 << "YES" << false;
        QTest::newRow("word string") << QByteArray(R"({"string": "glass"})") << false << qint64(0) << 0.0 << "glass" << false;
        QTest::newRow("strings") << QByteArray(R"({"strings": ["a"]})") << false << qint64(0) << 0.0 << "<none>" << true;
        QTest::newRow("mixed array") << QByteArray(R"({"strings": ["a", 1]})") << false << qint64(0) << 0.0 << "<none>" << false;
        QTest::newRow("unknown kind") << QByteArray(R"({"date": "2026"})") << false << qint64(0) << 0.0 << "<none>" << false;
        QTest::newRow("bare value") << QByteArray("42") << false << qint64(0) << 0.0 << "<none>" << false;
        QTest::newRow("huge") << QByteArray(R"({"double": 1e300})") << true << std::numeric_limits<qint64>::max() << 1e300 << "1e+300" << false;
    }
    void readersCoerceOtherKinds()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, asBool);
        QFETCH(qint64, asInteger);
        QFETCH(double, asDouble);
        QFETCH(QString, asString);
        QFETCH(bool, hasArray);
        writeFile("{\"k\": " + entry + "}");
        Defaults store(path());
        QCOMPARE(store.boolValue("k"), asBool);
        QCOMPARE(store.integer("k"), asInteger);
        QCOMPARE(store.real("k"), asDouble);
        QCOMPARE(store.string("k").value_or("<none>"), asString);
        QCOMPARE(store.stringArray("k").has_value(), hasArray);
    }

    void unreadableFileIsMovedAsideAndNotOverwritten()
    {
        writeFile("{not json");
        Defaults store(path());
        QVERIFY(!store.has("k"));
        QFile aside(path() + ".unreadable");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{not json"));
        store.setBool("k", true);
        QVERIFY(Defaults(path()).boolValue("k"));
    }

    void unknownEntriesAreKeptOnWrite()
    {
        writeFile(R"({"future": {"date": "2026-12-14"}, "odd": 5})");
        Defaults store(path());
        store.setInteger("look", 2);
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto object = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(object.value("future").toObject().value("date").toString(), QString("2026-12-14"));
        QCOMPARE(object.value("odd").toInt(), 5);
    }

    void batchWritesOnceAtTheEnd()
    {
        Defaults store(path());
        {
            Defaults::Batch batch(store);
            store.setBool("a", true);
            QVERIFY(!QFile::exists(path()));
            store.setBool("b", true);
        }
        Defaults reread(path());
        QVERIFY(reread.boolValue("a") && reread.boolValue("b"));
    }
};

QTEST_GUILESS_MAIN(TestDefaults)
#include "tst_defaults.moc"
