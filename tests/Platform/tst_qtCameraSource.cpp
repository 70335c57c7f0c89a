#include "Platform/Linux/QtCameraSource.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QtTest>

namespace {

// Whether a media back end of Qt Multimedia is loaded into this process.
bool backEndLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/plugins/multimedia/");
}

} // namespace

class TestQtCameraSource : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The Home section makes the camera source when it first shows; the media back end it needs
    // takes a good tenth of a second to load, so it waits for the camera's first start.
    void makingTheSourceLoadsNoMediaBackEnd()
    {
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia"));
        if (plugins.entryList(QDir::Files).isEmpty())
            QSKIP("no media back end installed");
        QVERIFY(!backEndLoaded());
        QtCameraSource source;
        source.permission();
        QVERIFY(!source.running());
        QVERIFY(!backEndLoaded());
    }
};

QTEST_MAIN(TestQtCameraSource)
#include "tst_qtCameraSource.moc"
