#include "Platform/CameraSource.h"
#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleCalendarStore.h"
#include "Platform/Linux/ModuleObject.h"
#include "Platform/Locator.h"
#include "Platform/SoundServer.h"
#include "Platform/SystemSounds.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

// The parts built as modules load in a program that links the platform layer, each with every
// symbol it needs, and a missing one leaves its callers with a plain "no".
namespace {

// Whether a library whose path ends in `ending` is mapped into this process.
bool mapped(const QString& ending)
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.endsWith(ending.toUtf8()))
            return true;
    return false;
}

} // namespace

class TestModules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What the main thread asks of these modules first (the mirror's camera, the timer's chime, the
    // weather's position) loads them on a worker once the event loop comes round, never within
    // the turn that asked. First here: the tests below load every module.
    void loadedOffTheMainThread_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("camera") << "camera";
        QTest::newRow("sounds") << "sounds";
        QTest::newRow("location") << "location";
    }
    void loadedOffTheMainThread()
    {
        QFETCH(QString, module);
        const QString library = "/quillmere-" + module + ".so";
        QVERIFY(!mapped(library));
        if (module == "camera")
            CameraSource::shared().start();
        else if (module == "sounds")
            SystemSounds::shared().play("Glass");
        else
            Locator::shared().find([](std::optional<Locator::Position>) {});
        QVERIFY(!mapped(library));
        QTRY_VERIFY(mapped(library));
    }

    void everyModuleLoads_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("calendar") << QByteArray("calendar") << QByteArray("quillmereCalendarStore");
        QTest::newRow("cutout") << QByteArray("cutout") << QByteArray("quillmereForegroundMask");
        QTest::newRow("heif read") << QByteArray("heif") << QByteArray("quillmereHeifRead");
        QTest::newRow("heif encode") << QByteArray("heif") << QByteArray("quillmereHeifEncode");
        QTest::newRow("location") << QByteArray("location") << QByteArray("quillmereFindPosition");
        QTest::newRow("pdf") << QByteArray("pdf") << QByteArray("quillmerePdfFirstPage");
        QTest::newRow("sound") << QByteArray("sound") << QByteArray("quillmereSoundServer");
        QTest::newRow("sounds") << QByteArray("sounds") << QByteArray("quillmerePlaySound");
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
        CameraSource& camera = CameraSource::shared();
        camera.start();
        QTRY_VERIFY(camera.findChild<CameraSource*>());
        const QObject* made = camera.findChild<CameraSource*>();
        QCOMPARE(made->metaObject()->className(), "QtCameraSource");
        QCOMPARE(made->metaObject()->superClass(), &CameraSource::staticMetaObject);
        camera.stop();
        QVERIFY(!camera.running());
    }

    // The sound server's module is loaded once the event loop comes round after the first
    // call, never within the turn that made it (the program's start).
    void soundServerFromItsModuleLater()
    {
        SoundServer& server = SoundServer::shared();
        server.start();
        QCOMPARE(server.findChild<QObject*>(), nullptr);
        QTRY_VERIFY(server.findChild<SoundServer*>());
        QCOMPARE(server.findChild<SoundServer*>()->metaObject()->className(), "PulseSoundServer");
    }

    // Calls made before the object is there wait for it and run in order; one that cannot wait
    // finishes the load on the spot, after the calls that waited.
    void waitingCallsRunInOrder()
    {
        QObject owner;
        QStringList seen;
        ModuleObject object(owner, "sound", "quillmereSoundServer", [&](QObject* made) {
            seen << QString("made %1").arg(made ? made->metaObject()->className() : "nothing");
        });
        object.call([&](QObject* made) { seen << QString("first %1").arg(made != nullptr); });
        object.call([&](QObject* made) { seen << QString("second %1").arg(made != nullptr); });
        QVERIFY(seen.isEmpty());
        QVERIFY(object.now());
        QCOMPARE(seen, (QStringList{"made PulseSoundServer", "first 1", "second 1"}));
        object.call([&](QObject* made) { seen << QString("at once %1").arg(made == owner.children().value(0)); });
        QCOMPARE(seen.last(), "at once 1");
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 4);
    }

    // Without its module the calendar store still answers every call, later and in order.
    void calendarWithoutItsModule()
    {
        ModuleCalendarStore store("absent");
        QStringList answers;
        store.open([&](bool answered) { answers << QString("open %1").arg(answered); });
        store.events(QDateTime::currentDateTime(), QDateTime::currentDateTime().addDays(1),
                     [&](const std::optional<QList<StoredEvent>>& events) {
                         answers << QString("events %1").arg(events ? "read" : "unread");
                     });
        store.add({"lunch-1", "Lunch", QDateTime::currentDateTime(), QDateTime::currentDateTime().addSecs(3600), false},
                  [&](CalendarStore::Outcome outcome) {
                      answers << QString("add %1").arg(outcome == CalendarStore::Outcome::refused ? "refused" : "other");
                  });
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE(answers, (QStringList{"open 0", "events unread", "add refused"}));
        store.open([&](bool answered) { answers << QString("again %1").arg(answered); });
        QCOMPARE(answers.size(), 3);
        QTRY_COMPARE(answers.size(), 4);
        QCOMPARE(answers.last(), "again 0");
    }
};

QTEST_MAIN(TestModules)
#include "tst_modules.moc"
