/*
 * Checks the language code shared by the whole process and the text L() picks from a pair. A
 * settings file holding "uk" is written before any test asks for the language, so the first test
 * sees the stored code. Later tests set the code themselves.
 */
#include "Model/AppLanguage.h"
#include "Platform/Defaults.h"

#include <QtTest>

class TestAppLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Test mode affects only locations asked for after this call, so it comes before
        // standardPath().
        QStandardPaths::setTestModeEnabled(true);
        QDir().mkpath(QFileInfo(Defaults::standardPath()).absolutePath());
        QFile file(Defaults::standardPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"look": 2, "language": "uk"})");
    }
    void cleanupTestCase() { QFile::remove(Defaults::standardPath()); }
    // Replaces the stored code after the first test, so that test must stay first.
    void cleanup() { setAppLanguage("en"); }

    // Taken as stored, without the settings' rule that reads "uk" as Russian.
    void firstUseReadsTheStoredCode()
    {
        QCOMPARE(appLanguage(), QString("uk"));
        QCOMPARE(L("Settings…", "Настройки…"), QString("Settings…"));
    }

    void pairFollowsCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en" << "Settings…";
        QTest::newRow("ru") << "ru" << "Настройки…";
        QTest::newRow("uk stays English") << "uk" << "Settings…";
        QTest::newRow("RU is not ru") << "RU" << "Settings…";
    }
    void pairFollowsCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        setAppLanguage(code);
        QCOMPARE(L("Settings…", "Настройки…"), text);
    }
};

QTEST_GUILESS_MAIN(TestAppLanguage)
#include "tst_appLanguage.moc"
