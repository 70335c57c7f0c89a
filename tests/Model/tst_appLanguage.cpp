#include "Model/AppLanguage.h"

#include <QtTest>

class TestAppLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
