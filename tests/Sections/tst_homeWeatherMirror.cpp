/*
 * Drives the home row's weather and mirror widgets through real clicks and key presses, with fakes
 * standing in for the web server, the locator and the camera. Weather tests set a city, which
 * leads to a name lookup and then a forecast request by coordinates, and check which face the
 * widget shows and which requests reached the server. Mirror tests click the widget, push camera
 * frames by hand and check when capture starts and stops. Timeouts and animation frames move on
 * virtual clocks that the tests advance, while answers from the server and other queued events are
 * awaited with the QTRY macros. Animations are off unless a test turns them on, so most changes of
 * state can be checked straight away.
 */
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Calendar/TextButton.h"
#include "Sections/Home/Widgets/MirrorWidget.h"
#include "Sections/Home/Widgets/WeatherWidget.h"
#include "Services/Camera.h"
#include "Services/Weather.h"
#include "Settings/Pages/HomePage.h"
#include "Settings/Pages/PageActions.h"
#include "fakes/FakeCameraSource.h"
#include "fakes/FakeLocator.h"
#include "fakes/FixtureServer.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"
#include "fakes/WatchedWebClient.h"

#include <QLineEdit>
#include <QPainter>
#include <QtTest>

namespace {

// The coordinates link the two steps of a load: a lookup answered with this leads to a forecast
// request holding "latitude=59.91". Counting requests for "latitude=52.52" therefore tells whether
// Berlin's lookup was ever followed up.
const QByteArray oslo = R"({"results":[{"name":"Oslo","latitude":59.91,"longitude":10.75}]})";
const QByteArray berlin = R"({"results":[{"name":"Berlin","latitude":52.52,"longitude":13.41}]})";

// A widget on black, as the island shows it.
QImage picture(QWidget& widget)
{
    // The drawing may have transparent parts, and qGray ignores alpha, so brightness is only
    // meaningful once it lies on an opaque background.
    const QImage drawn = Render::toImage(widget);
    QImage image(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter begins: with equal ratios the drawing covers the black image
    // pixel for pixel.
    image.setDevicePixelRatio(drawn.devicePixelRatio());
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), drawn);
    return image;
}

// Whether `image` has a bright pixel inside `area` (in points; the image is at ratio 2).
bool inked(const QImage& image, const QRect& area)
{
    // QRect::bottom() and right() are the last row and column inside the rectangle. For QRect(20,
    // 40, 30, 30) the loops read rows 80 to 138 and columns 40 to 98. The area must lie within the
    // picture.
    for (int y = area.top() * 2; y <= area.bottom() * 2; ++y)
        for (int x = area.left() * 2; x <= area.right() * 2; ++x)
            if (qGray(image.pixel(x, y)) > 100)
                return true;
    return false;
}

// The weather widget shown in a window of its own, against the fixture server.
struct WeatherRig : TempConfig {
    // Members are built in the order they are declared, after the TempConfig base that supplies
    // `config`, and destroyed in reverse. So `widget` goes before its parent `window`, which would
    // otherwise try to delete a child it did not allocate. Keep that order when adding members.
    WeatherRig()
    {
        weather.setHosts(server.url(), server.url());
        server.answer("name=Oslo", oslo);
        // This forecast gives the texts the tests expect: -3.2 is shown as "-3°", and the daily
        // values are a high of 1 and a low of -5.
        server.answer("latitude=59.91", R"({"current":{"temperature_2m":-3.2,"weather_code":61,"is_day":1},)"
                                        R"("daily":{"temperature_2m_max":[1],"temperature_2m_min":[-5]}})");
        server.answer("latitude=52.52", R"({"current":{"temperature_2m":21,"weather_code":0,"is_day":0}})");
        // A lookup that succeeds but finds no place, which makes the load fail without any
        // forecast request.
        server.answer("name=Atlantis", R"({"results":[]})");
        window.resize(widget.size());
    }
    // Asks for the face afresh on each call, because a change of kind can replace the face object.
    WeatherFace::Kind kind() const { return widget.face()->kind(); }

    VirtualTime time;
    FakeLocator locator;
    FixtureServer server;
    WatchedWebClient web;
    Weather weather{config};
    QWidget window;
    WeatherWidget widget{weather, config, &window};
};

QImage faceOfCamera()
{
    // A camera picture: a bright left half, so the mirrored picture is bright on the right.
    QImage image(640, 480, QImage::Format_RGB32);
    // The bright band covers columns 80 to 319 of 640, so flipping the picture sideways moves it
    // to columns 320 to 559.
    image.fill(QColor(40, 60, 90));
    QPainter painter(&image);
    painter.fillRect(QRect(80, 0, 240, 480), QColor(240, 200, 160));
    painter.setBrush(QColor(200, 60, 60));
    painter.drawEllipse(QRect(240, 140, 160, 200));
    return image;
}

} // namespace

class TestHomeWeatherMirror : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The setting is global to the process, so it holds for every test until one turns animations
    // on.
    void initTestCase() { Motion::setAnimationsOff(true); }
    void cleanup()
    {
        // Runs after each test, also after one that failed. A failing QVERIFY or QCOMPARE returns
        // from the test at once and skips any restoring at its end, so language and animations are
        // put back here.
        setAppLanguage("en");
        Motion::setAnimationsOff(true);
    }

    void faceChoice_data();
    void faceChoice();
    void typedCityShowsItsWeather();
    void secondCityWhileFirstIsSlow();
    void secondCityTypedWhileFirstIsSlow();
    void unknownCityRetries();
    void retrySitsUnderTheTextWhenTheIslandOpensLater();
    void newResultRollsAndFades();
    void firstFaceComesWithoutTransition();
    void weatherPictures_data();
    void weatherPictures();

    void mirrorShowsCameraAndStopsWhenGone_data();
    void mirrorShowsCameraAndStopsWhenGone();
    void refusedCameraKeepsMirrorOff_data();
    void refusedCameraKeepsMirrorOff();
    void lateAccessAnswerTurnsOnOnce();
    void mirrorHoverSpringKeepsColoursValid();
    void mirrorPictures_data();
    void mirrorPictures();
};

void TestHomeWeatherMirror::faceChoice_data()
{
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("city");
    QTest::addColumn<WeatherFace::Kind>("kind");
    // A result wins whatever the city is; the city only matters without one. Then "Oslo" means
    // waiting, while "" and "   " both count as no city and ask for one.
    QTest::newRow("result, any city") << true << "" << WeatherFace::Kind::weather;
    QTest::newRow("result and a city") << true << "Oslo" << WeatherFace::Kind::weather;
    QTest::newRow("waiting for a city") << false << "Oslo" << WeatherFace::Kind::waiting;
    QTest::newRow("blank city") << false << "   " << WeatherFace::Kind::entry;
    QTest::newRow("no city") << false << "" << WeatherFace::Kind::entry;
}

void TestHomeWeatherMirror::faceChoice()
{
    QFETCH(bool, result);
    QFETCH(QString, city);
    QFETCH(WeatherFace::Kind, kind);
    QCOMPARE(WeatherWidget::faceFor(result, city), kind);
}

void TestHomeWeatherMirror::typedCityShowsItsWeather()
{
    WeatherRig rig;
    // With automatic location off and no city stored there is nothing to load, so the widget
    // starts with the entry face and its text field.
    rig.config.setWeatherAuto(false);
    rig.window.show();
    QCOMPARE(rig.kind(), WeatherFace::Kind::entry);
    QLineEdit* field = rig.widget.face()->field();
    QVERIFY(field);
    // The trailing space is deliberate input: the stored city keeps it, yet the lookup must still
    // find the "name=Oslo" answer.
    QTest::keyClicks(field, "Oslo ");
    QTest::keyClick(field, Qt::Key_Return);
    // Stored as typed, loaded at once.
    QCOMPARE(rig.config.weatherCity(), "Oslo ");
    // No events have been processed since the key press, so the answer cannot have arrived and the
    // waiting face is certain here.
    QCOMPARE(rig.kind(), WeatherFace::Kind::waiting);
    QTRY_COMPARE(rig.kind(), WeatherFace::Kind::weather);
    QCOMPARE(rig.widget.face()->temperature().text(), "-3°");
    QCOMPARE(WeatherFace::rangeText(1, -5), "↑1°  ↓-5°");
    // The rain symbol on the leading side, the temperature beside it.
    const QImage shown = picture(rig.widget);
    QVERIFY(inked(shown, QRect(20, 40, 30, 30)));
    QVERIFY(inked(shown, QRect(78, 20, 40, 30)));
}

void TestHomeWeatherMirror::secondCityWhileFirstIsSlow()
{
    WeatherRig rig;
    // The last value holds the answer back until release() is called, which keeps Berlin's lookup
    // open while the city changes.
    rig.server.routes.prepend({"name=Berlin", berlin, 200, true});
    rig.config.setWeatherCity("Berlin");
    rig.window.show();
    // Wait until the request has reached the server; changing the city earlier could mean that
    // Berlin was never asked for, and nothing would be overtaken.
    QTRY_COMPARE(rig.server.count("name=Berlin"), 1);
    QCOMPARE(rig.kind(), WeatherFace::Kind::waiting);
    // The city changes in the settings while the widget shows: it refreshes by itself.
    rig.config.setWeatherCity("Oslo");
    QTRY_COMPARE(rig.kind(), WeatherFace::Kind::weather);
    rig.server.release("name=Berlin");
    // Berlin's late answer must have been delivered before the checks below, or they would pass
    // simply because it was still on its way.
    QTRY_VERIFY(rig.web.ended("name=Berlin"));
    QCOMPARE(rig.weather.now()->city, "Oslo");
    // The overtaken lookup is dropped before its second step: no forecast is requested for
    // Berlin's coordinates.
    QCOMPARE(rig.server.count("latitude=52.52"), 0);
}

// Berlin typed in the widget answers slowly; Oslo typed meanwhile in the settings page's city
// field (one request per keystroke) is the only weather the widget ever shows.
void TestHomeWeatherMirror::secondCityTypedWhileFirstIsSlow()
{
    WeatherRig rig;
    rig.config.setWeatherAuto(false);
    rig.server.routes.prepend({"name=Berlin", berlin, 200, true});
    rig.window.show();
    QStringList shown;
    // Records each city whose weather is announced, leaving out repeats in a row. Even a brief
    // appearance of Berlin would stay in the list, which a look at the final state would miss.
    connect(&rig.weather, &Weather::changed, &rig.widget, [&] {
        if (rig.weather.now() && (shown.isEmpty() || shown.last() != rig.weather.now()->city))
            shown << rig.weather.now()->city;
    });
    QTest::keyClicks(rig.widget.face()->field(), "Berlin");
    QTest::keyClick(rig.widget.face()->field(), Qt::Key_Return);
    QTRY_VERIFY(rig.server.count("name=Berlin") >= 1);
    QCOMPARE(rig.kind(), WeatherFace::Kind::waiting);

    PageActions actions;
    // The page reaches the weather only through this action, so the test has to connect the two
    // itself.
    actions.refreshWeather = [&] { rig.weather.refresh(true); };
    HomePage page(rig.config, actions);
    auto* field = page.findChild<QLineEdit*>();
    QVERIFY(field);
    QCOMPARE(field->text(), "Berlin");
    // The first key then replaces "Berlin"; without the selection the field would end up holding
    // both names.
    field->selectAll();
    QTest::keyClicks(field, "Oslo");
    QCOMPARE(rig.config.weatherCity(), "Oslo");
    // Typing passes through "O", "Os" and "Osl", for which the rig has no answers. Only the full
    // name leads to weather, whatever became of the earlier requests.
    QTRY_COMPARE(rig.kind(), WeatherFace::Kind::weather);
    rig.server.release("name=Berlin");
    QTRY_VERIFY(rig.web.ended("name=Berlin"));
    QCOMPARE(shown, QStringList{"Oslo"});
    QCOMPARE(rig.widget.face()->temperature().text(), "-3°");
    QCOMPARE(rig.server.count("latitude=52.52"), 0);
}

void TestHomeWeatherMirror::unknownCityRetries()
{
    WeatherRig rig;
    rig.config.setWeatherCity("Atlantis");
    rig.window.show();
    QTRY_VERIFY(rig.weather.failed());
    TextButton* retry = rig.widget.face()->retry();
    QVERIFY(retry && retry->isVisible());
    // The same button pointer is pressed twice, so the button has to survive a failed retry and
    // work again. loading() is checked right after the click, before an answer can arrive.
    for (int presses = 1; presses <= 2; ++presses) {
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(rig.weather.loading());
        QTRY_VERIFY(!rig.weather.loading());
    }
    // One request from setting the city and one for each of the two presses.
    QCOMPARE(rig.server.count("name=Atlantis"), 3);
    // A failure has no face of its own: the waiting face stays and carries the retry button.
    QCOMPARE(rig.kind(), WeatherFace::Kind::waiting);
}

// A load that fails while the island is closed shows its button, when the island opens, where
// one that fails in sight does.
void TestHomeWeatherMirror::retrySitsUnderTheTextWhenTheIslandOpensLater()
{
    // Each call builds a fresh rig, so the two places compared share no layout or state. The load
    // is held and then runs out when the virtual clock reaches its limit, with the window either
    // open or hidden at that moment.
    auto retryPlace = [](bool closed) {
        WeatherRig rig;
        rig.window.show();
        rig.server.hold("name=Berlin", berlin);
        rig.config.setWeatherCity("Berlin");
        rig.window.setVisible(!closed);
        rig.time.advance(Weather::limitSeconds);
        rig.window.show();
        // An empty rectangle stands for a load that did not fail. The isValid() check below
        // rejects it, since two empty rectangles would otherwise compare equal and pass.
        return rig.weather.failed() ? rig.widget.face()->retry()->geometry() : QRect();
    };
    const QRect inSight = retryPlace(false);
    QVERIFY(inSight.isValid());
    QCOMPARE(retryPlace(true), inSight);
}

// A new result comes in along the soft spring: the temperature rolls to its number, and the
// symbol and lines that changed cross-fade; a result that changes only the temperature rolls
// without fading.
void TestHomeWeatherMirror::newResultRollsAndFades()
{
    WeatherRig rig;
    rig.config.setWeatherCity("Oslo");
    rig.window.show();
    QTRY_COMPARE(rig.kind(), WeatherFace::Kind::weather);
    // Frames and animations are switched on only after the first weather is in place, so the new
    // result is the only thing that animates.
    VirtualFrames frames;
    Motion::setAnimationsOff(false);
    WeatherFace* face = rig.widget.face();
    QCOMPARE(face->temperature().text(), "-3°");

    // Put in front so that it is used instead of the rig's own answer for the same coordinates.
    // Temperature, symbol code and daily range all differ from the first result, so both the roll
    // and the fade have something to do.
    rig.server.routes.prepend({"latitude=59.91", R"({"current":{"temperature_2m":4,"weather_code":0,"is_day":1},)"
                                                 R"("daily":{"temperature_2m_max":[6],"temperature_2m_min":[-1]}})",
        200, false});
    rig.weather.refresh(true);
    QTRY_COMPARE(rig.weather.now()->temperature, 4);
    // A new result updates the existing face instead of replacing it, which is why `face` stays
    // usable through the rest of the test.
    QCOMPARE(rig.widget.face(), face);
    // text() gives the number being rolled to, even before the first frame has been drawn.
    QCOMPARE(face->temperature().text(), "4°");
    frames.advance(0.05);
    QVERIFY(face->temperature().rolling());
    // Shortly after the start the fade must be under way but not finished; the bounds leave out
    // both a jump to the end and a fade that never began.
    QVERIFY2(face->blend() > 0.05 && face->blend() < 0.95, qPrintable(QString::number(face->blend())));
    Render::savePng(picture(rig.widget), "weather-changing");
    frames.advance(2);
    QVERIFY(!face->temperature().rolling());
    QCOMPARE(face->blend(), 1.0);

    // Only the temperature differs from the previous result, 12 instead of 4, so blend() has to
    // stay at 1 while the number rolls.
    rig.server.routes.prepend({"latitude=59.91", R"({"current":{"temperature_2m":12,"weather_code":0,"is_day":1},)"
                                                 R"("daily":{"temperature_2m_max":[6],"temperature_2m_min":[-1]}})",
        200, false});
    rig.weather.refresh(true);
    QTRY_COMPARE(rig.weather.now()->temperature, 12);
    frames.advance(0.05);
    QVERIFY(face->temperature().rolling());
    QCOMPARE(face->blend(), 1.0);
    frames.advance(2);
    // No animation may go on asking for frames once everything has settled.
    QCOMPARE(frames.runningCount(), 0);
    Motion::setAnimationsOff(true);
}

// The face a widget starts with is simply there, even while its window is hidden (a picture of
// a hidden widget lays out its whole window); a later change of face plays the transition.
void TestHomeWeatherMirror::firstFaceComesWithoutTransition()
{
    WeatherRig rig;
    rig.config.setWeatherAuto(false);
    VirtualFrames frames;
    Motion::setAnimationsOff(false);
    // The rig's own widget was built while animations were off, so it could not show whether a
    // first face animates. This one is built with them on.
    QWidget window;
    WeatherWidget widget(rig.weather, rig.config, &window);
    QCOMPARE(widget.face()->kind(), WeatherFace::Kind::entry);
    // isVisibleTo() asks whether the face would show if the window did, which works while the
    // window is still hidden; isVisible() would be false here.
    QVERIFY(widget.face()->isVisibleTo(&window));
    QVERIFY(widget.findChildren<TransitionLayer*>().isEmpty());

    window.show();
    rig.server.hold("name=Berlin", berlin);
    rig.config.setWeatherCity("Berlin");
    QCOMPARE(widget.face()->kind(), WeatherFace::Kind::waiting);
    QCOMPARE(widget.findChildren<TransitionLayer*>().size(), 2);
    frames.advance(2);
    // The test body does not return to an event loop, so objects waiting for deferred deletion
    // would linger. Sending those events now lets finished layers go before they are looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(widget.face()->isVisible());
    QVERIFY(widget.findChildren<TransitionLayer*>().isEmpty());
    Motion::setAnimationsOff(true);
}

void TestHomeWeatherMirror::weatherPictures_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("ru") << "ru";
}

void TestHomeWeatherMirror::weatherPictures()
{
    QFETCH(QString, language);
    // Set before the rig is built, so the widget's texts are in this language from the start;
    // cleanup() puts English back.
    setAppLanguage(language);
    WeatherRig rig;
    rig.config.setWeatherAuto(false);
    rig.window.show();
    Render::savePng(picture(rig.widget), "weather-entry-" + language);
    rig.server.hold("name=Berlin", berlin);
    rig.config.setWeatherCity("Berlin");
    QCOMPARE(rig.kind(), WeatherFace::Kind::waiting);
    Render::savePng(picture(rig.widget), "weather-loading-" + language);
    // The held lookup never answers, so reaching the limit is what turns loading into failure and
    // brings up the button.
    rig.time.advance(Weather::limitSeconds);
    QVERIFY(rig.widget.face()->retry()->isVisible());
    const QImage failed = picture(rig.widget);
    Render::savePng(failed, "weather-failed-" + language);
    // A new city has to start a load of its own after a failure, without the button being pressed.
    rig.config.setWeatherCity("Oslo");
    QTRY_COMPARE(rig.kind(), WeatherFace::Kind::weather);
    const QImage shown = picture(rig.widget);
    Render::savePng(shown, "weather-now-" + language);
    // The symbol on the leading side, the temperature right of it, nothing at the far right.
    QVERIFY(inked(shown, QRect(18, 40, 40, 30)));
    QVERIFY(inked(shown, QRect(78, 20, 40, 30)));
    QVERIFY(!inked(shown, QRect(170, 0, 7, 111)));
}

void TestHomeWeatherMirror::mirrorShowsCameraAndStopsWhenGone_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("widget deleted") << true;
    QTest::newRow("row hidden") << false;
}

void TestHomeWeatherMirror::mirrorShowsCameraAndStopsWhenGone()
{
    QFETCH(bool, deleted);
    VirtualTime time;
    FakeCameraSource source;
    Camera camera(source);
    QWidget window;
    // Owned by `window`, but the test may delete it first: a deleted child removes itself from its
    // parent, so it is not deleted twice.
    auto* widget = new MirrorWidget(camera, &window);
    window.resize(widget->size());
    window.show();
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(75, 56));
    QVERIFY(widget->on());
    QVERIFY(source.on);
    // Frames come only when the test delivers them. Until the first one the mirror is on but the
    // camera is not yet live.
    source.deliver(faceOfCamera());
    QTRY_VERIFY(camera.live());
    const QImage shown = picture(*widget);
    // Mirrored: the bright half of the camera's picture is on the right.
    QVERIFY(qGray(shown.pixel(130 * 2, 56 * 2)) > qGray(shown.pixel(20 * 2, 56 * 2)));
    // Each new frame shows: the camera turned round, the bright half comes to the left.
    time.advance(0.1);
    // Flipping the source picture must swap the bright side on screen, which shows that the widget
    // draws the new frame and not the one it kept.
    source.deliver(faceOfCamera().mirrored(true, false));
    QTRY_VERIFY(qGray(picture(*widget).pixel(130 * 2, 56 * 2)) < qGray(picture(*widget).pixel(20 * 2, 56 * 2)));

    // Clicking the picture turns it off; turning on again within the delay keeps the capture.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(75, 56));
    QVERIFY(!widget->on());
    // 0.3 s is within the 0.6 s stop delay. The further second then runs past the point where the
    // pending stop was due, so a count of 0 shows that it was cancelled and not merely late.
    time.advance(0.3);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(75, 56));
    time.advance(1);
    QCOMPARE(source.stops, 0);
    QVERIFY(camera.live());

    // Leaving the row (the widget going away, or the row closing) stops the camera 0.6 s later.
    if (deleted)
        delete widget;
    else
        window.hide();
    // The widget gives up its use of the camera at once in both cases; only the capture itself
    // goes on for the delay.
    QCOMPARE(camera.users(), 0);
    // The two steps bracket the delay: still on at 0.59 s, off at 0.61 s.
    time.advance(Camera::stopDelay - 0.01);
    QVERIFY(source.on);
    time.advance(0.02);
    QVERIFY(!source.on);
    QVERIFY(!camera.live());
}

void TestHomeWeatherMirror::refusedCameraKeepsMirrorOff_data()
{
    QTest::addColumn<Camera::Permission>("permission");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("size");
    QTest::newRow("denied") << Camera::Permission::denied << "No access to the camera" << 9.5;
    QTest::newRow("restricted") << Camera::Permission::restricted << "No camera" << 12.5;
}

void TestHomeWeatherMirror::refusedCameraKeepsMirrorOff()
{
    QFETCH(Camera::Permission, permission);
    VirtualTime time;
    FakeCameraSource source;
    // Set before the Camera is built, because the camera takes the permission from its source at
    // that point.
    source.allowed = permission;
    Camera camera(source);
    MirrorWidget widget(camera);
    widget.show();
    QFETCH(QString, text);
    QCOMPARE(widget.buttonText(), text);
    QFETCH(double, size);
    QCOMPARE(widget.buttonTextSize(), size);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(75, 56));
    // Lets any queued answer to the click arrive, so the checks below cover a late turning on too.
    QCoreApplication::processEvents();
    QVERIFY(!widget.on());
    QCOMPARE(camera.users(), 0);
    // Not even a brief start is allowed, which looking at `source.on` alone would not reveal.
    QCOMPARE(source.starts, 0);
}

void TestHomeWeatherMirror::lateAccessAnswerTurnsOnOnce()
{
    VirtualTime time;
    FakeCameraSource source;
    source.allowed = Camera::Permission::denied;
    Camera camera(source);
    // Allowed since the camera was first asked: the button still asks for access, and the
    // answer comes later.
    source.allowed = Camera::Permission::authorized;
    {
        MirrorWidget widget(camera);
        widget.show();
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(75, 56));
        // The second click comes before the answer to the first. Together they must turn the
        // mirror on once: not twice, and not on and off again.
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(75, 56));
        QTRY_VERIFY(widget.on());
        // Gives a second queued answer its chance to arrive before the users are counted.
        QCoreApplication::processEvents();
        QCOMPARE(camera.users(), 1);
    }
    // The widget left its scope and gave up the camera, so reaching the delay exactly is enough to
    // stop the capture.
    time.advance(Camera::stopDelay);
    QVERIFY(!source.on);

    // A widget that went away before the answer never turns the camera on.
    source.allowed = Camera::Permission::denied;
    // A fresh camera is needed to begin from a denied permission again, as the first one has been
    // granted access by now.
    Camera later(source);
    source.allowed = Camera::Permission::authorized;
    auto* widget = new MirrorWidget(later);
    widget->show();
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(75, 56));
    delete widget;
    // Two passes, so that an answer which queues a further event is handled in full before the
    // count.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(later.users(), 0);
}

// The hover springs past its end; every frame of it draws with valid colours.
void TestHomeWeatherMirror::mirrorHoverSpringKeepsColoursValid()
{
    // Qt warns when a colour is given a component outside its range, as an overshooting spring
    // could cause. Such a warning fails the test; it has to be registered before anything is
    // drawn.
    QTest::failOnWarning(QRegularExpression("out of range"));
    VirtualTime time;
    VirtualFrames frames;
    FakeCameraSource source;
    Camera camera(source);
    MirrorWidget widget(camera);
    widget.show();
    Motion::setAnimationsOff(false);
    // The event is sent straight to the widget, so the hover does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(75, 56), QPointF(75, 56), QPointF(75, 56));
    QCoreApplication::sendEvent(&widget, &enter);
    // 40 frames at 60 a second cover about 0.67 s of the spring. Each one must be rendered, since
    // a bad colour shows up only when the widget paints with it.
    for (int frame = 0; frame < 40; ++frame) {
        frames.advance(1.0 / 60);
        Render::toImage(widget);
    }
}

void TestHomeWeatherMirror::mirrorPictures_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("ru") << "ru";
}

void TestHomeWeatherMirror::mirrorPictures()
{
    QFETCH(QString, language);
    setAppLanguage(language);
    VirtualTime time;
    FakeCameraSource source;
    Camera camera(source);
    QWidget window;
    auto* widget = new MirrorWidget(camera, &window);
    window.resize(widget->size());
    window.show();
    Render::savePng(picture(*widget), "mirror-off-" + language);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(75, 56));
    // On, but with no frame delivered yet: the state between the click and the first picture.
    Render::savePng(picture(*widget), "mirror-waiting-" + language);
    source.deliver(faceOfCamera());
    QTRY_VERIFY(camera.live());
    Render::savePng(picture(*widget), "mirror-live-" + language);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(75, 56));
    // Longer than the stop delay, so the capture really ends. The next click starts it anew, and
    // with no new frame delivered the camera is not live.
    time.advance(1);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(75, 56));
    QVERIFY(!camera.live());
    Render::savePng(picture(*widget), "mirror-blurred-" + language);
    source.allowed = Camera::Permission::denied;
    // A camera of its own, since the one above was built while access was allowed. The widget on
    // it is drawn without ever being shown.
    Camera refused(source);
    MirrorWidget denied(refused);
    Render::savePng(picture(denied), "mirror-denied-" + language);
}

// Supplies main() with the application object that widgets need. The include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestHomeWeatherMirror)
#include "tst_homeWeatherMirror.moc"
