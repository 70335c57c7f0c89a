/*
 * Checks how the payload of a terminal's OSC 7 sequence becomes a local folder. The host name is
 * passed in as "box", so the results don't depend on the machine running the test. Each row gives
 * a payload and the folder expected from it, where a null string stands for no folder.
 */
#include "Platform/CurrentFolderUrl.h"

#include <QtTest>

class TestCurrentFolderUrl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("folder"); // null: none
        QTest::newRow("this host") << QByteArray("7;file://box/home/ann") << "/home/ann";
        QTest::newRow("no host") << QByteArray("7;file:///tmp") << "/tmp";
        QTest::newRow("localhost") << QByteArray("7;file://LocalHost/srv") << "/srv";
        QTest::newRow("host case") << QByteArray("7;file://BOX/srv") << "/srv";
        QTest::newRow("percent-encoded") << QByteArray("7;file://box/tmp/a%20b/%D0%BF%D0%B0%D0%BF%D0%BA%D0%B0")
                                         << "/tmp/a b/папка";
        QTest::newRow("root") << QByteArray("7;file://box/") << "/";
        // A folder on another machine must not be taken for a local one of the same path.
        QTest::newRow("other host") << QByteArray("7;file://server/home/ann") << QString();
        QTest::newRow("other scheme") << QByteArray("7;http://box/home") << QString();
        QTest::newRow("not osc 7") << QByteArray("8;file://box/home") << QString();
        QTest::newRow("no path") << QByteArray("7;file://box") << QString();
        // "%1b" decodes to the escape character, so the check has to cover the decoded path.
        QTest::newRow("encoded control") << QByteArray("7;file://box/tmp/a%1b%5b2J") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void decodes()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, folder);
        const std::optional<QString> result = currentFolderFromOsc7(payload, QStringLiteral("box"));
        // The fallback text makes a missing result fail with a readable message.
        if (folder.isNull())
            QVERIFY(!result);
        else
            QCOMPARE(result.value_or(QStringLiteral("<none>")), folder);
    }
};

QTEST_GUILESS_MAIN(TestCurrentFolderUrl)
#include "tst_currentFolderUrl.moc"
