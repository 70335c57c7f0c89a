/*
 * Fetches the weather for a typed city or the machine's position, parses the JSON answers and maps
 * weather codes to symbols and words. A typed city takes two downloads, a search for its
 * coordinates and then the forecast; a located position goes straight to the forecast. Both ways
 * begin in start, which takes a new request number and sets one time limit for the whole chain,
 * and end in apply. Each late callback compares the number it captured with request_ and does
 * nothing if they differ, so start must run before the number is read.
 */
#include "Services/Weather.h"

#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Platform/WebClient.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Each value encoded on its own, so that a "+" or "&" in a city stays part of the city.
QUrl withQuery(const QUrl& host, const QString& path, const QList<std::pair<const char*, QString>>& items)
{
    // Path and query are set on a copy, so the scheme, host and port of the given address are
    // kept. A city typed as "A&B" goes out as name=A%26B; unencoded, its "&" would begin another
    // parameter.
    QUrl url = host;
    url.setPath(path);
    QByteArray query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

std::optional<double> number(const QJsonValue& value)
{
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

// A number read as an integer: its whole part, when that is an int.
std::optional<int> whole(double value)
{
    // Converting a double outside int's range is undefined, so the range is checked first. The
    // bounds lie one beyond the int limits because the fraction is cut off: 2147483647.5 still
    // gives 2147483647, while 2147483648 gives none.
    if (!std::isfinite(value) || value <= double(INT_MIN) - 1 || value >= double(INT_MAX) + 1)
        return std::nullopt;
    return int(value);
}

// Daily values come as arrays with one entry per day. With forecast_days=1 the first entry is
// today's; an absent or empty array gives none.
std::optional<double> firstNumber(const QJsonObject& daily, const char* key)
{
    const QJsonValue list = daily.value(QLatin1String(key));
    if (!list.isArray() || list.toArray().isEmpty())
        return std::nullopt;
    return number(list.toArray().first());
}

} // namespace

Weather& Weather::shared()
{
    // Built on the first call and never deleted, so the environment variable is read only once and
    // later changes to it have no effect.
    static auto* weather = [] {
        auto* made = new Weather(Config::shared());
        // Both endpoints at another server (scheme, host and port), as bench/island-freeze sets.
        const QUrl host(qEnvironmentVariable("QUILLMERE_WEATHER_HOST"));
        if (host.isValid() && !host.isEmpty())
            made->setHosts(host, host);
        return made;
    }();
    return *weather;
}

Weather::Weather(Config& config, QObject* parent)
    : QObject(parent), config_(config),
      geocodingHost_(QStringLiteral("https://geocoding-api.open-meteo.com")),
      forecastHost_(QStringLiteral("https://api.open-meteo.com"))
{
    // One thread reads the answers one after another, in the order they were handed over.
    reader_.setMaxThreadCount(1);
}

// Only the download is dropped here. A read already on the worker is waited for when reader_ is
// destroyed, and what it posted back goes with the QObject.
Weather::~Weather() { abortReply(); }

void Weather::setHosts(const QUrl& geocoding, const QUrl& forecast)
{
    geocodingHost_ = geocoding;
    forecastHost_ = forecast;
}

// A typed city comes before automatic location, and with neither the shown weather is cleared. The
// age is counted from the start of the last request: at 900 seconds nothing is fetched, at 901 a
// new request starts. With force the age is ignored.
void Weather::refresh(bool force)
{
    const QString city = config_.weatherCity().trimmed();
    if (!city.isEmpty()) {
        if (!force && city == loadedCity_ && loadedAt_.isValid() && loadedAt_.secsTo(Clock::now()) <= keepSeconds)
            return;
        start(city);
        get(searchUrl(geocodingHost_, city, config_.language()), [this, city](const QByteArray& body) {
            // The parsing in this capture runs on the worker; the function returned runs on the
            // main thread, where it may touch members and start the second download.
            return [this, place = parsePlace(body, city)] {
                if (!place)
                    return apply(std::nullopt);
                forecast(place->latitude, place->longitude, place->name);
            };
        });
        return;
    }
    if (config_.weatherAuto())
        return locate(force);
    // A city's answer still on its way would bring back what the user just cleared.
    if (loading_) {
        // Aborting stops only a download. The new number also turns away a position still being
        // looked up or an answer already on the worker.
        ++request_;
        limit_.cancel();
        abortReply();
        loading_ = false;
    }
    now_.reset();
    Q_EMIT changed();
}

// The key "*" stands for the machine's position in loadedCity_, so switching between a typed city
// and automatic location does not pass for the same place.
void Weather::locate(bool force)
{
    if (!force && loadedCity_ == u"*" && loadedAt_.isValid() && loadedAt_.secsTo(Clock::now()) <= keepSeconds)
        return;
    start(QStringLiteral("*"));
    // Taken after start, which has just changed the number. The lookup is not stopped by
    // abortReply, so this check alone keeps a late position from starting a forecast.
    const quint64 request = request_;
    Locator::shared().find([this, request](std::optional<Locator::Position> position) {
        if (request != request_)
            return;
        if (!position)
            return apply(std::nullopt);
        // Two decimals, so 52.5163 is sent as 52.52, which places the machine to within about a
        // kilometre.
        const auto twoPlaces = [](double value) { return std::round(value * 100) / 100; };
        forecast(twoPlaces(position->latitude), twoPlaces(position->longitude), QString());
    });
}

// Called once per refresh, not once per download, so the search or location lookup and the
// forecast share the same 15 seconds.
void Weather::start(const QString& key)
{
    loadedAt_ = Clock::now();
    loadedCity_ = key;
    // A newer request replaces the one under way: its answer could only be out of date.
    ++request_;
    abortReply();
    const quint64 request = request_;
    limit_ = Scheduler::shared().after(limitSeconds, [this, request] {
        if (request != request_)
            return;
        // Raised before the abort, so that a callback of the expired request finds its number out
        // of date.
        ++request_;
        abortReply();
        apply(std::nullopt);
    });
    // Replacing a request while loading is already true changes nothing a view can see, so no
    // signal is sent then.
    if (!loading_) {
        loading_ = true;
        Q_EMIT changed();
    }
}

// Downloads on behalf of the current request. The body goes to the worker, where read parses it,
// and the function it returns is queued back to this object's thread. The number is checked both
// when the body arrives and just before that function runs, as a refresh can come between the two.
void Weather::get(const QUrl& url, Reading read)
{
    const quint64 request = request_;
    reply_ = WebClient::shared().get(url, largestAnswer, [this, request, read = std::move(read)](std::optional<QByteArray> body) {
        if (request != request_)
            return;
        if (!body)
            return apply(std::nullopt);
        reader_.start([this, request, read, body = std::move(*body)] {
            QMetaObject::invokeMethod(this, [this, request, then = read(body)] {
                // A newer request may have started while this answer was read.
                if (request == request_)
                    then();
            }, Qt::QueuedConnection);
        });
    });
}

void Weather::waitForReads()
{
    // The order matters: a finished read has posted its result, so delivering the posted calls
    // after the wait reaches all of them. The other way round, a read ending late would leave its
    // result in the queue.
    reader_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void Weather::abortReply()
{
    // The number is set to 0 before the client is called, so a second abort does nothing.
    if (reply_)
        WebClient::shared().abort(std::exchange(reply_, 0));
}

// Continues the request under way rather than calling start, so number and time limit stay as they
// are. The city goes through to the result unchanged; it is empty for a located position.
void Weather::forecast(double latitude, double longitude, const QString& city)
{
    get(forecastUrl(forecastHost_, latitude, longitude),
        [this, city](const QByteArray& body) { return [this, now = parseForecast(body, city)] { apply(now); }; });
}

void Weather::apply(std::optional<Now> result)
{
    // Ends the request, whether it succeeded or not. Raising the number makes anything still on
    // its way for it stale. A failure leaves now_ alone, so an earlier result stays available
    // beside failed().
    limit_.cancel();
    ++request_;
    loading_ = false;
    failed_ = !result;
    if (!result) {
        Q_EMIT changed();
        return;
    }
    // Views follow a new result softly: the temperature rolls, the rest cross-fades.
    withAnimation(Motion::soft, [&] {
        now_ = std::move(result);
        Q_EMIT changed();
    });
}

QUrl Weather::searchUrl(const QUrl& host, const QString& city, const QString& language)
{
    return withQuery(host, QStringLiteral("/v1/search"), {{"name", city}, {"count", QStringLiteral("1")}, {"language", language}});
}

QUrl Weather::forecastUrl(const QUrl& host, double latitude, double longitude)
{
    return withQuery(host, QStringLiteral("/v1/forecast"),
        {{"latitude", coordinate(latitude)}, {"longitude", coordinate(longitude)},
            {"current", QStringLiteral("temperature_2m,weather_code,is_day")},
            {"daily", QStringLiteral("temperature_2m_max,temperature_2m_min")}, {"timezone", QStringLiteral("auto")},
            {"forecast_days", QStringLiteral("1")}});
}

QString Weather::coordinate(double value)
{
    // In fixed notation the longest shortest-form double takes under 400 characters, even the
    // tiniest ones with over 300 zeros after the point.
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (error != std::errc())
        return QStringLiteral("0.0");
    QString written = QString::fromLatin1(text, end - text);
    // A whole number is written without a point, so 52 becomes "52.0". The finite check keeps ".0"
    // off "inf" and "nan".
    if (!written.contains(u'.') && std::isfinite(value))
        written += QStringLiteral(".0");
    return written;
}

std::optional<int> Weather::rounded(double value)
{
    // std::round already rounds halves away from zero.
    return std::isfinite(value) ? whole(std::round(value)) : std::nullopt;
}

std::optional<Weather::Place> Weather::parsePlace(const QByteArray& body, const QString& typed)
{
    // Text that is not JSON gives a null document, whose object is empty, so it fails the checks
    // below like an answer with no results.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue results = document.object().value(QLatin1String("results"));
    if (!document.isObject() || !results.isArray() || results.toArray().isEmpty())
        return std::nullopt;
    const QJsonObject first = results.toArray().first().toObject();
    const std::optional<double> latitude = number(first.value(QLatin1String("latitude")));
    const std::optional<double> longitude = number(first.value(QLatin1String("longitude")));
    if (!latitude || !longitude)
        return std::nullopt;
    // Coordinates are required, but a missing name falls back to what the user typed.
    const QJsonValue name = first.value(QLatin1String("name"));
    return Place{*latitude, *longitude, name.isString() ? name.toString() : typed};
}

// Only the current temperature is required. Other fields may be absent and keep their defaults,
// yet one that is present and does not fit an int rejects the whole answer.
std::optional<Weather::Now> Weather::parseForecast(const QByteArray& body, const QString& city)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue current = document.object().value(QLatin1String("current"));
    if (!document.isObject() || !current.isObject())
        return std::nullopt;
    const QJsonObject values = current.toObject();
    const std::optional<double> reading = number(values.value(QLatin1String("temperature_2m")));
    if (!reading)
        return std::nullopt;
    Now now;
    now.city = city;
    // A number that no whole value can hold gives no result rather than a made-up one.
    const std::optional<int> temperature = rounded(*reading);
    if (!temperature)
        return std::nullopt;
    now.temperature = *temperature;
    // Without a code the default 0 stays, which symbol and words show as clear sky; without is_day
    // it counts as day.
    if (const std::optional<double> code = number(values.value(QLatin1String("weather_code")))) {
        const std::optional<int> read = whole(*code);
        if (!read)
            return std::nullopt;
        now.code = *read;
    }
    if (const std::optional<double> isDay = number(values.value(QLatin1String("is_day")))) {
        const std::optional<int> read = whole(*isDay);
        if (!read)
            return std::nullopt;
        now.day = *read == 1;
    }
    // High and low start at the current temperature and are replaced separately. With 21.5 now, a
    // maximum of 24.4 and no minimum, the result is 22, high 24, low 22.
    now.high = now.low = now.temperature;
    const QJsonObject daily = document.object().value(QLatin1String("daily")).toObject();
    for (const auto& [key, field] : {std::pair{"temperature_2m_max", &Now::high}, std::pair{"temperature_2m_min", &Now::low}}) {
        if (const std::optional<double> value = firstNumber(daily, key)) {
            const std::optional<int> read = rounded(*value);
            if (!read)
                return std::nullopt;
            now.*field = *read;
        }
    }
    return now;
}

// Codes outside the listed cases and ranges, such as 3, end as a plain cloud. Only codes 0 to 2
// differ between day and night. The ranges match those in words, and a change to one belongs in
// both, or icon and text disagree.
QString Weather::symbol(int code, bool day)
{
    switch (code) {
    case 0: return day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.stars.fill");
    case 1:
    case 2: return day ? QStringLiteral("cloud.sun.fill") : QStringLiteral("cloud.moon.fill");
    case 45:
    case 48: return QStringLiteral("cloud.fog.fill");
    }
    if (code >= 51 && code <= 57)
        return QStringLiteral("cloud.drizzle.fill");
    if ((code >= 61 && code <= 67) || (code >= 80 && code <= 82))
        return QStringLiteral("cloud.rain.fill");
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return QStringLiteral("cloud.snow.fill");
    if (code >= 95 && code <= 99)
        return QStringLiteral("cloud.bolt.rain.fill");
    return QStringLiteral("cloud.fill");
}

// Groups codes as symbol does, with the wording in the app's language and no difference between
// day and night.
QString Weather::words(int code)
{
    switch (code) {
    case 0: return L("Clear", "Ясно");
    case 1:
    case 2: return L("Partly cloudy", "Переменная облачность");
    case 45:
    case 48: return L("Fog", "Туман");
    }
    if (code >= 51 && code <= 57)
        return L("Drizzle", "Морось");
    if ((code >= 61 && code <= 67) || (code >= 80 && code <= 82))
        return L("Rain", "Дождь");
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return L("Snow", "Снег");
    if (code >= 95 && code <= 99)
        return L("Thunderstorm", "Гроза");
    return L("Cloudy", "Пасмурно");
}
