/*
 * Tests the weather service from two sides. The first tests feed its static functions from tables
 * and need no network. The others build a Rig, store a city in its config, call refresh(), wait
 * with settled() and read now(), failed(), loading() and loadedCity(). A typed city takes two
 * requests, a search that gives coordinates and then a forecast for them, so an answer can be
 * spoiled or held back at either step. Limits and cache ages are reached by advancing the virtual
 * clock, while the requests themselves go over real local sockets.
 */
#include "Model/AppLanguage.h"
#include "Services/Weather.h"
#include "fakes/FakeLocator.h"
#include "fakes/FixtureServer.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"
#include "fakes/WatchedWebClient.h"

#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// QTest table columns and QFETCH go through Qt's metatype system, and forecastReply_data has a
// column of this type.
Q_DECLARE_METATYPE(std::optional<Weather::Now>)

namespace {

// The latitude here is also the key of Oslo's forecast route in Rig, and typedCityLoads compares
// both coordinates digit by digit, so a change here has to be made there too.
const QByteArray oslo = R"({"results":[{"name":"Oslo","latitude":59.91273,"longitude":10.74609,"country":"Norway"}]})";
const QByteArray berlin = R"({"results":[{"name":"Berlin","latitude":52.52,"longitude":13.41}]})";
// Valid JSON without a match: what reads it has to refuse it for the missing place, not for its
// syntax.
const QByteArray noPlace = R"({"results":[]})";

// The defaults agree with those of now() below, so forecast(7.2) is read as now("Oslo", 7): code
// 3, day, high 20, low 10. Change the two sets of defaults together.
QByteArray forecast(double temperature, int code = 3, int day = 1, double high = 20, double low = 10)
{
    return QStringLiteral(R"({"current":{"temperature_2m":%1,"weather_code":%2,"is_day":%3},)"
                          R"("daily":{"temperature_2m_max":[%4],"temperature_2m_min":[%5]}})")
        .arg(temperature).arg(code).arg(day).arg(high).arg(low).toUtf8();
}

// The weather service against a fixture server, on virtual time, with a position source of
// the test's own. Coordinates route the forecasts: Oslo's answer is 7°, Berlin's 15°.
struct Rig : TempConfig {
    Rig()
    {
        // Search and forecast have separate hosts; both are pointed at the fixture server before
        // any refresh. The route keys are pieces of the request URL: the name picks the search
        // answer, the latitude the forecast that follows.
        weather.setHosts(server.url(), server.url());
        server.answer("name=Oslo", oslo);
        server.answer("latitude=59.91273", forecast(7.2));
        server.answer("latitude=52.52", forecast(15));
    }
    // Just stores the setting; the tests call refresh() themselves afterwards.
    void city(const QString& name) { config.setWeatherCity(name); }
    // Waits for the service to finish the request under way.
    bool settled() { return QTest::qWaitFor([this] { return !weather.loading(); }, 5000); }

    // These stand before `weather` because members are built in order and destroyed in reverse:
    // the clock, position source, server and web client are there when the service is built and
    // outlive it.
    VirtualTime time;
    FakeLocator locator;
    FixtureServer server;
    WatchedWebClient web;
    // `config` comes from the TempConfig base, which is built before the members.
    Weather weather{config};
};

// A server on a thread of its own, so that it answers while the test's main thread is busy: the
// place at once, and the forecast with `forecast` sent gzip-encoded, without a length, to each
// request for it.
class GzipServer {
public:
    // Socket and port are ready before the thread starts, so url() is valid once the constructor
    // returns, and a connection made before the first accept() waits in the listen queue.
    explicit GzipServer(QByteArray forecast) : forecast_(std::move(forecast))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system pick a free one; getsockname() then writes the
        // chosen port into the same struct.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // Shutting the listener down wakes the thread from accept(), and shutting the current client
    // down wakes it from recv(); without both, join() could wait forever. The listener is closed
    // after the join, so the thread never uses a descriptor number that has been given out again.
    ~GzipServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        if (const int client = client_.exchange(-1); client >= 0)
            ::shutdown(client, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

    // Set on the server's thread and read on the test's, hence atomic. It tells the test that the
    // forecast request was reached, so a failure did not already come from the search.
    std::atomic<bool> asked{false};

private:
    // Serves one connection at a time until accept() fails, which is how the destructor ends it. A
    // single read of up to 4096 bytes is taken as the whole request.
    void serve()
    {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            client_ = client;
            QByteArray request(4096, '\0');
            // recv() gives -1 on an error; the max turns that into 0, leaving an empty request.
            request.truncate(std::max<ssize_t>(::recv(client, request.data(), request.size(), 0), 0));
            if (request.contains("/v1/search")) {
                send(client, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(oslo.size())
                    + "\r\nConnection: close\r\n\r\n" + oslo);
            } else {
                asked = true;
                // Without a length the body ends where the sending side of the connection does, so
                // the SHUT_WR that follows is what completes the answer.
                send(client, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
                             "Connection: close\r\n\r\n" + forecast_);
                ::shutdown(client, SHUT_WR);
                // Until the client lets go of the connection.
                char byte = 0;
                // Stops at 0, when the client has closed or the destructor has shut the socket
                // down, and below 0 on an error.
                while (::recv(client, &byte, 1, 0) > 0) {
                }
            }
            if (client_.exchange(-1) >= 0)
                ::close(client);
        }
    }
    // The client may drop the connection in the middle of the body. MSG_NOSIGNAL makes that an
    // error return instead of a SIGPIPE, which would end the test program.
    static void send(int client, const QByteArray& bytes) { ::send(client, bytes.constData(), bytes.size(), MSG_NOSIGNAL); }

    // Already compressed by the caller and sent as it is. It is set before the thread starts and
    // not changed afterwards, so it needs no lock.
    QByteArray forecast_;
    int listener_ = -1;
    // Shared by serve() and the destructor; -1 means that no connection is being served.
    std::atomic<int> client_{-1};
    quint16 port_ = 0;
    std::thread thread_;
};

// `bytes` as gzip makes them.
QByteArray gzipped(const QByteArray& bytes)
{
    // Runs the gzip program, which therefore has to be on the PATH.
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    gzip.write(bytes);
    // Ends gzip's input; without this it would go on waiting for more, and the wait below would
    // run out.
    gzip.closeWriteChannel();
    // A gzip that is missing, too slow or fails gives an empty array, which the caller has to
    // check for.
    return gzip.waitForFinished(30000) && gzip.exitCode() == 0 ? gzip.readAllStandardOutput() : QByteArray();
}

// The parameters are ordered by how often tests set them, not as in Weather::Now, where high and
// low come before code. All of these are numbers, so a swapped pair would compile without
// complaint.
Weather::Now now(const QString& city, int temperature, int code = 3, bool day = true, int high = 20, int low = 10)
{
    return {city, temperature, high, low, code, day};
}

} // namespace

// QtTest runs the private slots in order of declaration, and a slot ending in _data supplies the
// rows for the slot it is named after. From typedCityLoads on, each test builds its own Rig, so no
// cache, route or clock carries over.
class TestWeather : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each table row, also when a check has failed. The language is
    // global, and symbolsAndWords leaves it at Russian.
    void cleanup() { setAppLanguage("en"); }

    void symbolsAndWords_data();
    void symbolsAndWords();
    void rounding_data();
    void rounding();
    void coordinateText_data();
    void coordinateText();
    void forecastReply_data();
    void forecastReply();
    void placeReply_data();
    void placeReply();
    void queryValuesAreEncoded();

    void typedCityLoads();
    void badAnswersFailAndKeepLastResult_data();
    void badAnswersFailAndKeepLastResult();
    void answerPastTheCapFails_data();
    void answerPastTheCapFails();
    void gzipAnswerInflatedOffTheMainThread();
    void slowRequestFailsAtLimit();
    void olderAnswerNeverOverwritesNewer();
    void cacheKeepsAPlaceFor900Seconds();
    void automaticLocation();
    void refusedLocationKeepsTypedCityWeather();
    void locationThatNeverAnswersFailsAtLimit();
    void emptyCityWithoutLocationClears();
};

void TestWeather::symbolsAndWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("day");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("clear day") << 0 << true << "sun.max.fill" << "Clear" << "Ясно";
    QTest::newRow("clear night") << 0 << false << "moon.stars.fill" << "Clear" << "Ясно";
    // Clear and partly cloudy skies have a sun and a moon symbol; from code 3 on the night rows
    // expect the same symbol as by day.
    QTest::newRow("1 day") << 1 << true << "cloud.sun.fill" << "Partly cloudy" << "Переменная облачность";
    QTest::newRow("2 night") << 2 << false << "cloud.moon.fill" << "Partly cloudy" << "Переменная облачность";
    QTest::newRow("3 night") << 3 << false << "cloud.fill" << "Cloudy" << "Пасмурно";
    QTest::newRow("48") << 48 << true << "cloud.fog.fill" << "Fog" << "Туман";
    QTest::newRow("51") << 51 << true << "cloud.drizzle.fill" << "Drizzle" << "Морось";
    QTest::newRow("57") << 57 << false << "cloud.drizzle.fill" << "Drizzle" << "Морось";
    // Rain and snow interleave: 61 and 82 are rain, 77 and 86 snow, so one range for each of them
    // would not do.
    QTest::newRow("61") << 61 << true << "cloud.rain.fill" << "Rain" << "Дождь";
    QTest::newRow("82") << 82 << true << "cloud.rain.fill" << "Rain" << "Дождь";
    QTest::newRow("77") << 77 << true << "cloud.snow.fill" << "Snow" << "Снег";
    QTest::newRow("86") << 86 << true << "cloud.snow.fill" << "Snow" << "Снег";
    QTest::newRow("95") << 95 << true << "cloud.bolt.rain.fill" << "Thunderstorm" << "Гроза";
    QTest::newRow("99") << 99 << false << "cloud.bolt.rain.fill" << "Thunderstorm" << "Гроза";
    // The gaps between the ranges and everything outside them.
    QTest::newRow("68") << 68 << true << "cloud.fill" << "Cloudy" << "Пасмурно";
    QTest::newRow("79") << 79 << true << "cloud.fill" << "Cloudy" << "Пасмурно";
    QTest::newRow("83") << 83 << true << "cloud.fill" << "Cloudy" << "Пасмурно";
    QTest::newRow("100") << 100 << true << "cloud.fill" << "Cloudy" << "Пасмурно";
    QTest::newRow("negative") << -1 << true << "cloud.fill" << "Cloudy" << "Пасмурно";
}

void TestWeather::symbolsAndWords()
{
    QFETCH(int, code);
    QFETCH(bool, day);
    QFETCH(QString, symbol);
    QCOMPARE(Weather::symbol(code, day), symbol);
    // words() takes no language but follows the one set for the application, so each setting has
    // to come before the call it is meant for.
    setAppLanguage("en");
    QFETCH(QString, english);
    QCOMPARE(Weather::words(code), english);
    setAppLanguage("ru");
    QFETCH(QString, russian);
    QCOMPARE(Weather::words(code), russian);
}

void TestWeather::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<std::optional<int>>("expected");
    // Halves go away from zero in both directions; floor(value + 0.5) would pass the first row but
    // turn -2.5 into -2.
    QTest::newRow("half up") << 2.5 << std::optional(3);
    QTest::newRow("half down below zero") << -2.5 << std::optional(-3);
    QTest::newRow("under half") << 2.4 << std::optional(2);
    QTest::newRow("small negative") << -0.4 << std::optional(0);
    // Converting a double that no int can hold is undefined in C++, so these come back empty. 3e9
    // is past the largest 32-bit int, 2147483647.
    QTest::newRow("not a number") << std::nan("") << std::optional<int>();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << std::optional<int>();
    QTest::newRow("beyond int") << 3e9 << std::optional<int>();
}

void TestWeather::rounding()
{
    QFETCH(double, value);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(Weather::rounded(value), expected);
}

// The text is the shortest that reads back as the same double, with at least one decimal and no
// exponent.
void TestWeather::coordinateText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("two places") << 52.52 << "52.52";
    QTest::newRow("one place") << 13.4 << "13.4";
    QTest::newRow("negative") << -33.87 << "-33.87";
    QTest::newRow("whole") << 52.0 << "52.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("unrounded") << 59.93863 << "59.93863";
    // The sum is not the double nearest to 0.3, so it takes all 17 digits to tell the two apart.
    QTest::newRow("shortest, not short") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("tiny, no exponent") << 1e-5 << "0.00001";
}

void TestWeather::coordinateText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Weather::coordinate(value), text);
}

void TestWeather::forecastReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<Weather::Now>>("expected");
    // Each number is rounded by itself: -3.4 gives -3, 1.2 gives 1 and -4.6 gives -5.
    QTest::newRow("full") << forecast(-3.4, 61, 0, 1.2, -4.6) << std::optional(now("X", -3, 61, false, 1, -5));
    // Without daily values, high and low both take the rounded current temperature, here 2.5 to 3.
    QTest::newRow("no daily") << QByteArray(R"({"current":{"temperature_2m":2.5,"weather_code":1,"is_day":1}})")
                              << std::optional(now("X", 3, 1, true, 3, 3));
    QTest::newRow("no is_day: day") << QByteArray(R"({"current":{"temperature_2m":4,"weather_code":0}})")
                                    << std::optional(now("X", 4, 0, true, 4, 4));
    QTest::newRow("no code: clear") << QByteArray(R"({"current":{"temperature_2m":4,"is_day":0}})")
                                    << std::optional(now("X", 4, 0, false, 4, 4));
    // An empty list and an entry that is not a number are treated alike: both fall back to the
    // current temperature.
    QTest::newRow("empty daily lists") << QByteArray(R"({"current":{"temperature_2m":4},"daily":{"temperature_2m_max":[],"temperature_2m_min":["x"]}})")
                                       << std::optional(now("X", 4, 0, true, 4, 4));
    // The temperature is the one value that has to be there, and as a number; text is not
    // converted.
    QTest::newRow("temperature as text") << QByteArray(R"({"current":{"temperature_2m":"4"}})") << std::optional<Weather::Now>();
    QTest::newRow("no current") << QByteArray(R"({"daily":{"temperature_2m_max":[3]}})") << std::optional<Weather::Now>();
    QTest::newRow("current not an object") << QByteArray(R"({"current":[4]})") << std::optional<Weather::Now>();
    QTest::newRow("array at the top") << QByteArray(R"([{"current":{"temperature_2m":4}}])") << std::optional<Weather::Now>();
    QTest::newRow("not json") << QByteArray("<html>502 Bad Gateway</html>") << std::optional<Weather::Now>();
    QTest::newRow("empty body") << QByteArray() << std::optional<Weather::Now>();
    // Values no whole number holds give no result rather than a made-up one.
    QTest::newRow("huge temperature") << QByteArray(R"({"current":{"temperature_2m":1e300}})") << std::optional<Weather::Now>();
    // A missing code or is_day gets a default, but one that is there and out of range refuses the
    // whole reply.
    QTest::newRow("huge code") << QByteArray(R"({"current":{"temperature_2m":1,"weather_code":1e20}})") << std::optional<Weather::Now>();
    QTest::newRow("huge is_day") << QByteArray(R"({"current":{"temperature_2m":1,"is_day":-1e20}})") << std::optional<Weather::Now>();
    QTest::newRow("huge high") << QByteArray(R"({"current":{"temperature_2m":1},"daily":{"temperature_2m_max":[1e99]}})")
                               << std::optional<Weather::Now>();
}

void TestWeather::forecastReply()
{
    QFETCH(QByteArray, body);
    QFETCH(std::optional<Weather::Now>, expected);
    // The reply holds no city name, so the caller passes it in and it comes back unchanged.
    QCOMPARE(Weather::parseForecast(body, "X"), expected);
}

void TestWeather::placeReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");
    QTest::newRow("named") << oslo << true << "Oslo";
    // The coordinates are required, the name is not: when it is missing or not text, the name the
    // user typed takes its place.
    QTest::newRow("no name: the typed one") << QByteArray(R"({"results":[{"latitude":1,"longitude":2}]})") << true << "typed";
    QTest::newRow("name not text") << QByteArray(R"({"results":[{"latitude":1,"longitude":2,"name":5}]})") << true << "typed";
    QTest::newRow("empty results") << noPlace << false << "";
    QTest::newRow("no results") << QByteArray(R"({"generationtime_ms":0.5})") << false << "";
    QTest::newRow("latitude as text") << QByteArray(R"({"results":[{"latitude":"1","longitude":2}]})") << false << "";
    QTest::newRow("no longitude") << QByteArray(R"({"results":[{"latitude":1}]})") << false << "";
    QTest::newRow("not json") << QByteArray("{\"results\":[") << false << "";
}

void TestWeather::placeReply()
{
    QFETCH(QByteArray, body);
    const std::optional<Weather::Place> place = Weather::parsePlace(body, "typed");
    QFETCH(bool, found);
    QFETCH(QString, name);
    // On a mismatch QCOMPARE returns from the test, so the name is compared just where a place was
    // expected and found. The empty names in the other rows are not used.
    QCOMPARE(place.has_value(), found);
    if (place)
        QCOMPARE(place->name, name);
}

void TestWeather::queryValuesAreEncoded()
{
    // A "+" in a city is a plus, not a space, and "&" does not start another parameter.
    const QUrl url = Weather::searchUrl(QUrl("http://127.0.0.1:8"), "A+B &C=D", "ru");
    QCOMPARE(url.path(), "/v1/search");
    QCOMPARE(url.query(QUrl::FullyEncoded), "name=A%2BB%20%26C%3DD&count=1&language=ru");
    // The longitude has to read 30.0, the form coordinateText expects of whole numbers, and the
    // commas inside a value are encoded as %2C.
    const QUrl forecastUrl = Weather::forecastUrl(QUrl("http://127.0.0.1:8"), 59.94, 30.0);
    QCOMPARE(forecastUrl.query(QUrl::FullyEncoded),
        "latitude=59.94&longitude=30.0&current=temperature_2m%2Cweather_code%2Cis_day"
        "&daily=temperature_2m_max%2Ctemperature_2m_min&timezone=auto&forecast_days=1");
}

void TestWeather::typedCityLoads()
{
    Rig rig;
    rig.config.setLanguage("ru");
    rig.city("  Oslo \n");
    rig.weather.refresh(false);
    // refresh() marks the request as under way before it returns, and the trimmed city is known by
    // then too, with no turn of the event loop between.
    QVERIFY(rig.weather.loading());
    QCOMPARE(rig.weather.loadedCity(), "Oslo");
    QVERIFY(rig.settled());
    // The fixture's 7.2 rounded; the other values are the shared defaults.
    QCOMPARE(rig.weather.now(), std::optional(now("Oslo", 7)));
    QVERIFY(!rig.weather.failed());
    // The trimmed name, the interface language, and the geocoded coordinates as they came.
    QCOMPARE(rig.server.requests.size(), 2);
    QCOMPARE(rig.server.requests[0], "/v1/search?name=Oslo&count=1&language=ru");
    QVERIFY(rig.server.requests[1].startsWith("/v1/forecast?latitude=59.91273&longitude=10.74609&"));
}

void TestWeather::badAnswersFailAndKeepLastResult_data()
{
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("forecastBody");
    // The first three rows go wrong at the search, so their forecast body is left empty. The last
    // two get a valid Berlin and go wrong at the forecast.
    QTest::newRow("unknown city") << noPlace << 200 << QByteArray();
    QTest::newRow("malformed search") << QByteArray("{\"results\":[{") << 200 << QByteArray();
    QTest::newRow("error page") << QByteArray("<h1>Internal error</h1>") << 500 << QByteArray();
    QTest::newRow("forecast without temperature") << berlin << 200 << QByteArray(R"({"current":{"is_day":1}})");
    QTest::newRow("forecast as array") << berlin << 200 << QByteArray("[]");
}

void TestWeather::badAnswersFailAndKeepLastResult()
{
    QFETCH(QByteArray, search);
    QFETCH(int, status);
    QFETCH(QByteArray, forecastBody);
    Rig rig;
    // Oslo is loaded first so that there is a result to keep.
    rig.city("Oslo");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    // Removes the good Berlin forecast that Rig set up, leaving this row's body as the answer for
    // that latitude.
    rig.server.routes.clear();
    rig.server.answer("name=Berlin", search, status);
    rig.server.answer("latitude=52.52", forecastBody);
    rig.city("Berlin");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    QVERIFY(rig.weather.failed());
    // A failure does not empty the result: failed() is true while now() still holds Oslo.
    QCOMPARE(rig.weather.now(), std::optional(now("Oslo", 7)));
}

void TestWeather::answerPastTheCapFails_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sized");
    QTest::addColumn<bool>("loads");
    // The cap is inclusive: exactly largestAnswer bytes load, one more fails. An answer without a
    // length announces nothing that could be checked beforehand, so both forms are tried at both
    // sizes.
    QTest::newRow("at the cap") << Weather::largestAnswer << true << true;
    QTest::newRow("at the cap, no length") << Weather::largestAnswer << false << true;
    QTest::newRow("past the cap") << Weather::largestAnswer + 1 << true << false;
    QTest::newRow("past the cap, no length") << Weather::largestAnswer + 1 << false << false;
}

// A good forecast padded with spaces: only its size can refuse it.
void TestWeather::answerPastTheCapFails()
{
    QFETCH(qint64, size);
    QFETCH(bool, sized);
    QFETCH(bool, loads);
    Rig rig;
    QByteArray body = forecast(15);
    // JSON allows whitespace after its last bracket, so the body stays valid at exactly the wanted
    // size.
    body.append(size - body.size(), ' ');
    rig.server.routes.clear();
    rig.server.answer("name=Berlin", berlin);
    if (sized)
        rig.server.answer("latitude=52.52", body);
    else
        rig.server.answerUnsized("latitude=52.52", body);
    body.clear();
    rig.city("Berlin");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    QCOMPARE(rig.weather.failed(), !loads);
    // The Rig is new, so there is no earlier result that could hide an answer that was not
    // applied.
    QCOMPARE(rig.weather.now().has_value(), loads);
}

// Processor time the calling thread has had, in milliseconds.
double threadMilliseconds()
{
    // Time spent asleep in the event loop does not count here, unlike with a wall clock, so
    // waiting for the server adds nothing.
    timespec spent{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1e3 + double(spent.tv_nsec) / 1e6;
}

// A forecast of 74 MB sent as 72 KB of gzip, which Qt inflates (until it takes the answer for a
// bomb) on the thread of the request's access manager: 0.2 s of processor time that must not be
// the main thread's, which spends some 10 ms on the whole request. Counted from the request on,
// as the answer may come and be inflated in any turn of the wait.
void TestWeather::gzipAnswerInflatedOffTheMainThread()
{
    QByteArray body = forecast(15);
    body.append(74 * 1000 * 1000 - body.size(), ' ');
    const QByteArray packed = gzipped(body);
    body.clear();
    QVERIFY(!packed.isEmpty());
    Rig rig;
    GzipServer server(packed);
    // Replaces the fixture server, whose routes play no part in this test.
    rig.weather.setHosts(server.url(), server.url());
    rig.city("Oslo");
    // Read after the body has been built and packed, so that this work is not counted.
    const double before = threadMilliseconds();
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    const double spent = threadMilliseconds() - before;
    QVERIFY(server.asked);
    QVERIFY(rig.weather.failed());
    // 60 ms lies between the two costs given above: six times what the main thread should need,
    // and less than a third of the 200 ms that inflating takes.
    QVERIFY2(spent < 60, qPrintable(QStringLiteral("%1 ms on the main thread").arg(spent)));
}

void TestWeather::slowRequestFailsAtLimit()
{
    Rig rig;
    rig.web.lateAnswers = true;
    // The held answer is a valid place, so if it were applied late, a forecast request would
    // follow and give it away.
    rig.server.hold("name=Bergen", oslo);
    rig.city("Bergen");
    rig.weather.refresh(false);
    // The clock may move once the request has reached the server; before that, the test would not
    // cover a request under way.
    QTRY_COMPARE(rig.server.requests.size(), 1);
    // Brackets the limit: 0.01 s before it the request is still loading, and 0.02 s later, 0.01 s
    // past it, it has failed.
    rig.time.advance(Weather::limitSeconds - 0.01);
    QVERIFY(rig.weather.loading());
    rig.time.advance(0.02);
    QVERIFY(!rig.weather.loading());
    QVERIFY(rig.weather.failed());
    // The answer that comes after the limit, though the request was given up, is not applied:
    // once it has reached the service and what its reading handed back has run, no forecast was
    // asked for.
    QVERIFY(!rig.web.ended("name=Bergen"));
    rig.server.release("name=Bergen");
    QVERIFY(QTest::qWaitFor([&] { return rig.web.ended("name=Bergen"); }));
    rig.weather.waitForReads();
    QVERIFY(!rig.web.asked("/v1/forecast"));
    QVERIFY(!rig.weather.now());
    QVERIFY(rig.weather.failed());
}

void TestWeather::olderAnswerNeverOverwritesNewer()
{
    Rig rig;
    rig.server.hold("name=Berlin", berlin);
    rig.city("Berlin");
    rig.weather.refresh(false);
    // Berlin's search has to be at the server before the city changes, or there would be no older
    // answer to come late.
    QTRY_COMPARE(rig.server.count("name=Berlin"), 1);
    rig.city("Oslo");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    QCOMPARE(rig.weather.now(), std::optional(now("Oslo", 7)));
    rig.server.release("name=Berlin");
    QTRY_VERIFY(rig.web.ended("name=Berlin"));
    QCOMPARE(rig.weather.now(), std::optional(now("Oslo", 7)));
    // The late search result is dropped before its second step: no forecast is requested for
    // Berlin.
    QCOMPARE(rig.server.count("latitude=52.52"), 0);
    QVERIFY(!rig.weather.loading());
    QVERIFY(!rig.weather.failed());

    // And `loading` follows the latest request, not whichever finished last.
    rig.server.hold("name=Paris", noPlace);
    rig.city("Paris");
    rig.weather.refresh(false);
    rig.city("Oslo");
    // Paris is never released, so settled() would time out if loading() still waited for it; and
    // its empty answer would set failed() if it counted.
    rig.weather.refresh(true);
    QVERIFY(rig.settled());
    QVERIFY(!rig.weather.failed());
}

void TestWeather::cacheKeepsAPlaceFor900Seconds()
{
    Rig rig;
    rig.city("Oslo");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    rig.time.advance(10);
    rig.weather.refresh(false);
    QVERIFY(!rig.weather.loading());
    rig.city(" Oslo ");
    // With the 10 s above this makes exactly 900, which still counts as fresh; the single second
    // further down makes 901, and the place is loaded again. The spaces around the name do not
    // make it another place.
    rig.time.advance(890);
    rig.weather.refresh(false);
    QVERIFY(!rig.weather.loading());
    QCOMPARE(rig.server.count("name=Oslo"), 1);
    rig.time.advance(1);
    rig.weather.refresh(false);
    QVERIFY(rig.weather.loading());
    QVERIFY(rig.settled());
    QCOMPARE(rig.server.count("name=Oslo"), 2);
    // A forced refresh ignores the age of the result.
    rig.weather.refresh(true);
    QVERIFY(rig.settled());
    QCOMPARE(rig.server.count("name=Oslo"), 3);

    // A failed request holds off unforced refreshes of the same place too.
    rig.server.routes.prepend({"name=Nowhere", noPlace});
    rig.city("Nowhere");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    rig.time.advance(100);
    rig.weather.refresh(false);
    QVERIFY(!rig.weather.loading());
    QCOMPARE(rig.server.count("name=Nowhere"), 1);
}

void TestWeather::automaticLocation()
{
    Rig rig;
    // A found position is rounded to two places, 59.93863 to 59.94 and 30.31413 to 30.31, whereas
    // a typed city's coordinates are sent in full. The closing & makes sure no further digits
    // follow.
    rig.server.answer("latitude=59.94&longitude=30.31&", forecast(-1, 0, 0));
    rig.weather.refresh(false);
    QVERIFY(rig.weather.loading());
    // A located place is recorded as "*", where a typed city has its name.
    QCOMPARE(rig.weather.loadedCity(), "*");
    QCOMPARE(rig.locator.waiting.size(), 1);
    rig.locator.answer(Locator::Position{59.93863, 30.31413});
    QVERIFY(rig.settled());
    // A position brings no name, so the city is empty.
    QCOMPARE(rig.weather.now(), std::optional(now("", -1, 0, false)));
    rig.weather.refresh(false);
    // The located result is cached like a typed one: the second refresh does not ask for a
    // position again.
    QCOMPARE(rig.locator.waiting.size(), 0);
}

void TestWeather::refusedLocationKeepsTypedCityWeather()
{
    Rig rig;
    rig.city("Oslo");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    rig.city("");
    rig.weather.refresh(false);
    QVERIFY(rig.weather.loading());
    QCOMPARE(rig.weather.now(), std::optional(now("Oslo", 7)));
    // An empty position means that none could be had; the request fails within this call, and
    // Oslo's weather stays.
    rig.locator.answer(std::nullopt);
    QVERIFY(!rig.weather.loading());
    QVERIFY(rig.weather.failed());
    QCOMPARE(rig.weather.now(), std::optional(now("Oslo", 7)));
}

void TestWeather::locationThatNeverAnswersFailsAtLimit()
{
    Rig rig;
    rig.weather.refresh(false);
    // The limit covers the wait for a position as well as the web requests, and reaching it
    // exactly is enough.
    rig.time.advance(Weather::limitSeconds);
    QVERIFY(!rig.weather.loading());
    QVERIFY(rig.weather.failed());
    // A position found after the limit is not used.
    rig.locator.answer(Locator::Position{52.52, 13.41});
    // Rig has a good forecast for these coordinates, so a position that was used would show up as
    // a request.
    QVERIFY(!rig.web.asked("latitude=52.52"));
}

void TestWeather::emptyCityWithoutLocationClears()
{
    Rig rig;
    // With the automatic location off, an empty city leaves nothing to look up.
    rig.config.setWeatherAuto(false);
    rig.server.answer("name=Nowhere", noPlace);
    rig.city("Oslo");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    rig.city("Nowhere");
    rig.weather.refresh(false);
    QVERIFY(rig.settled());
    // Here the service holds both Oslo's result and Nowhere's failure, the state the blank city
    // then meets.
    QVERIFY(rig.weather.failed());
    rig.city("   ");
    rig.weather.refresh(false);
    // Unlike a failed request, a blank city empties the result, and does so within refresh()
    // itself.
    QVERIFY(!rig.weather.now());
    QVERIFY(rig.weather.failed());
    QVERIFY(rig.locator.waiting.isEmpty());

    // A city's answer still on its way does not bring back what was just cleared.
    rig.server.hold("name=Berlin", berlin);
    rig.city("Berlin");
    rig.weather.refresh(false);
    QTRY_COMPARE(rig.server.count("name=Berlin"), 1);
    rig.city("");
    rig.weather.refresh(false);
    // Clearing also ends the loading state at once, though Berlin's answer is still held.
    QVERIFY(!rig.weather.loading());
    rig.server.release("name=Berlin");
    QTRY_VERIFY(rig.web.ended("name=Berlin"));
    QVERIFY(!rig.weather.now());
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestWeather)
#include "tst_weather.moc"
