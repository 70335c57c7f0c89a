#include "Platform/CameraSource.h"
#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleCalendarStore.h"

#include <QSignalSpy>
#include <QtTest>

// The parts built as modules load in a program that links the platform layer, each with every
// symbol it needs, and a missing one leaves its callers with a plain "no".
class TestModules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyModuleLoads_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("calendar") << QByteArray("calendar") << QByteArray("quillmereCalendarStore");
        QTest::newRow("cutout") << QByteArray("cutout") << QByteArray("quillmereForegroundMask");
        QTest::newRow("heif read") << QByteArray("heif") << QByteArray("quillmereHeifRead");
        QTest::newRow("heif write") << QByteArray("heif") << QByteArray("quillmereHeifWrite");
        QTest::newRow("pdf") << QByteArray("pdf") << QByteArray("quillmerePdfFirstPage");
    }
    void everyModuleLoads()
    {
        QFETCH(QByteArray, module);
        QFETCH(QByteArray, entry);
        QVERIFY(Module::function(module.constData(), entry.constData()));
        QVERIFY(!Module::function(module.constData(), "absent"));
    }

    void missingModule() { QVERIFY(!Module::function("absent", "quillmereCalendarStore")); }

    // The camera comes from its module, which takes the interface from the program.
    void cameraFromItsModule()
    {
        QCOMPARE(CameraSource::shared().metaObject()->className(), "QtCameraSource");
        QCOMPARE(CameraSource::shared().metaObject()->superClass(), &CameraSource::staticMetaObject);
    }

    // Without its module the calendar store still answers every call, later and in order.
    void calendarWithoutItsModule()
    {
        ModuleCalendarStore store("absent");
        QStringList answers;
        store.open([&](bool answered) { answers << QString("open %1").arg(answered); });
        store.events(QDateTime::currentDateTime(), QDateTime::currentDateTime().addDays(1),
                     [&](const QList<StoredEvent>& events) { answers << QString("events %1").arg(events.size()); });
        store.add({"Lunch", QDateTime::currentDateTime(), QDateTime::currentDateTime().addSecs(3600), false},
                  [&](bool added) { answers << QString("add %1").arg(added); });
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE(answers, (QStringList{"open 0", "events 0", "add 0"}));
        store.open([&](bool answered) { answers << QString("again %1").arg(answered); });
        QCOMPARE(answers.size(), 3);
        QTRY_COMPARE(answers.size(), 4);
        QCOMPARE(answers.last(), "again 0");
    }
};

QTEST_MAIN(TestModules)
#include "tst_modules.moc"
