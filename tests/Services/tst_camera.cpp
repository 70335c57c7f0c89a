#include "Services/Camera.h"
#include "fakes/FakeCameraSource.h"
#include "fakes/VirtualTime.h"

#include <QPainter>
#include <QtTest>

namespace {

// A camera on a fake source and virtual time.
struct Rig {
    VirtualTime time;
    FakeCameraSource source;
    Camera camera{source};

    // Delivers a picture and waits for it to be published (or dropped).
    void deliver(const QColor& color, double gap = 1.0 / 30)
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(color);
        source.deliver(picture, gap);
        QCoreApplication::processEvents();
    }
};

QColor colorAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

} // namespace

class TestCamera : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lastReleaseStopsAfterDelay();
    void acquireWithinDelayKeepsCapture();
    void picturesAfterReleaseAreDropped();
    void picturesAreCappedAt64PerSecond();
    void refusedCameraStartsNothing_data();
    void refusedCameraStartsNothing();
    void allowedRequestRunsActionLater();
    void mirroredSquare_data();
    void mirroredSquare();
    void formatChoice_data();
    void formatChoice();
    void permissionFromDeviceNodes();
};

void TestCamera::lastReleaseStopsAfterDelay()
{
    Rig rig;
    rig.camera.acquire();
    rig.camera.acquire();
    QVERIFY(rig.source.on);
    QCOMPARE(rig.source.starts, 1);
    rig.deliver(Qt::red);
    QVERIFY(rig.camera.live());
    rig.camera.release();
    rig.time.advance(10);
    QVERIFY(rig.source.on);
    rig.camera.release();
    rig.time.advance(Camera::stopDelay - 0.01);
    QVERIFY(rig.source.on);
    QVERIFY(rig.camera.live());
    rig.time.advance(0.02);
    QVERIFY(!rig.source.on);
    QVERIFY(!rig.camera.live());
    // The last picture stays for the next time the mirror turns on.
    QCOMPARE(rig.camera.frame().pixelColor(5, 5), QColor(Qt::red));
    // A release without a user keeps the count at 0 and does no harm.
    rig.camera.release();
    rig.time.advance(1);
    QCOMPARE(rig.camera.users(), 0);
    QCOMPARE(rig.source.stops, 1);
}

void TestCamera::acquireWithinDelayKeepsCapture()
{
    Rig rig;
    rig.camera.acquire();
    rig.deliver(Qt::red);
    rig.camera.release();
    rig.time.advance(0.3);
    rig.camera.acquire();
    rig.time.advance(5);
    QVERIFY(rig.source.on);
    QCOMPARE(rig.source.stops, 0);
    QCOMPARE(rig.source.starts, 1);
    QVERIFY(rig.camera.live());
}

void TestCamera::picturesAfterReleaseAreDropped()
{
    Rig rig;
    rig.camera.acquire();
    rig.deliver(Qt::red);
    // Released while the next picture is on its way to the main thread.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    rig.source.deliver(picture);
    rig.camera.release();
    QCoreApplication::processEvents();
    QCOMPARE(rig.camera.frame().pixelColor(5, 5), QColor(Qt::red));
}

void TestCamera::picturesAreCappedAt64PerSecond()
{
    Rig rig;
    rig.camera.acquire();
    // Binary fractions, so the gaps add up exactly.
    rig.deliver(Qt::red, 0.5);
    rig.deliver(Qt::green, 1.0 / 64);
    QCOMPARE(rig.camera.frame().pixelColor(5, 5), QColor(Qt::red));
    // Measured from the last picture taken, not from the dropped one.
    rig.deliver(Qt::green, 1.0 / 128);
    QCOMPARE(rig.camera.frame().pixelColor(5, 5), QColor(Qt::green));
    rig.deliver(Qt::blue, 1.0 / 60);
    QCOMPARE(rig.camera.frame().pixelColor(5, 5), QColor(Qt::blue));
}

void TestCamera::refusedCameraStartsNothing_data()
{
    QTest::addColumn<Camera::Permission>("permission");
    QTest::newRow("denied") << Camera::Permission::denied;
    QTest::newRow("restricted") << Camera::Permission::restricted;
}

void TestCamera::refusedCameraStartsNothing()
{
    QFETCH(Camera::Permission, permission);
    Rig rig;
    rig.source.allowed = permission;
    rig.camera.acquire();
    QCOMPARE(rig.camera.status(), permission);
    QCOMPARE(rig.camera.users(), 1);
    QVERIFY(!rig.source.on);
    bool ran = false;
    rig.camera.requestAccess([&] { ran = true; });
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    QVERIFY(!rig.source.on);
}

void TestCamera::allowedRequestRunsActionLater()
{
    Rig rig;
    rig.source.allowed = Camera::Permission::denied;
    rig.camera.acquire();
    // Allowed since (the user joined the video group): the request sees it and runs the action,
    // then starts the capture for the user already counted.
    rig.source.allowed = Camera::Permission::authorized;
    bool ran = false;
    rig.camera.requestAccess([&] { ran = true; });
    QCOMPARE(rig.camera.status(), Camera::Permission::authorized);
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
    QVERIFY(rig.source.on);
}

void TestCamera::mirroredSquare_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("landscape 1280 × 720") << QSize(1280, 720);
    QTest::newRow("portrait 720 × 1280") << QSize(720, 1280);
    QTest::newRow("square") << QSize(300, 300);
}

void TestCamera::mirroredSquare()
{
    // Yellow outside the centred square, red on its left half, blue on its right.
    QFETCH(QSize, size);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const int side = std::min(size.width(), size.height());
    const QRect square((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    QPainter painter(&picture);
    painter.fillRect(QRect(square.topLeft(), QSize(side / 2, side)), Qt::red);
    painter.fillRect(QRect(square.topLeft() + QPoint(side / 2, 0), QSize(side - side / 2, side)), Qt::blue);
    painter.end();

    const QImage shown = Camera::mirrored(picture);
    QCOMPARE(shown.size(), QSize(240, 240));
    for (const int y : {0, 120, 239}) {
        QCOMPARE(colorAt(shown, 0, y), QColor(Qt::blue));
        QCOMPARE(colorAt(shown, 110, y), QColor(Qt::blue));
        QCOMPARE(colorAt(shown, 130, y), QColor(Qt::red));
        QCOMPARE(colorAt(shown, 239, y), QColor(Qt::red));
    }
}

void TestCamera::formatChoice_data()
{
    using Format = CameraSource::Format;
    QTest::addColumn<QList<Format>>("formats");
    QTest::addColumn<int>("chosen");
    QTest::newRow("smallest that does 60") << QList<Format>{{{1920, 1080}, 60}, {{640, 480}, 30}, {{1280, 720}, 60}, {{640, 360}, 60}} << 3;
    QTest::newRow("too narrow") << QList<Format>{{{320, 240}, 120}, {{480, 270}, 59}} << 1;
    QTest::newRow("tie keeps the earlier") << QList<Format>{{{720, 480}, 60}, {{480, 720}, 60}} << 0;
    QTest::newRow("none reaches 59") << QList<Format>{{{1280, 720}, 30}, {{640, 480}, 58.9}} << -1;
    QTest::newRow("no formats") << QList<Format>{} << -1;
}

void TestCamera::formatChoice()
{
    QFETCH(QList<CameraSource::Format>, formats);
    QFETCH(int, chosen);
    QCOMPARE(CameraSource::preferSixty(formats), chosen);
}

void TestCamera::permissionFromDeviceNodes()
{
    QTemporaryDir folder;
    QCOMPARE(CameraSource::probe(folder.path()), Camera::Permission::restricted);
    // A node that is there but cannot be opened (here: a link to nothing).
    QVERIFY(QFile::link(folder.filePath("missing"), folder.filePath("video0")));
    QFile other(folder.filePath("audio0"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    QCOMPARE(CameraSource::probe(folder.path()), Camera::Permission::denied);
    QFile node(folder.filePath("video1"));
    QVERIFY(node.open(QIODevice::WriteOnly));
    QCOMPARE(CameraSource::probe(folder.path()), Camera::Permission::authorized);
}

QTEST_MAIN(TestCamera)
#include "tst_camera.moc"
