#pragma once

#include "Platform/Locator.h"
#include "Platform/Scheduler.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <optional>

class Config;

// The current weather of one place from the Open-Meteo service: the city the user typed, or,
// with no city and automatic location on, the machine's position (a place without a name, as
// Linux has no reverse geocoder). A result is kept for 900 seconds per place. Main thread only;
// the requests run asynchronously, their answers are read on a worker thread, and only the
// latest one's answer is ever applied.
class Weather : public QObject {
    Q_OBJECT
public:
    struct Now {
        QString city;
        int temperature = 0;
        int high = 0;
        int low = 0;
        int code = 0;
        bool day = true;
        bool operator==(const Now&) const = default;
    };
    struct Place {
        double latitude = 0;
        double longitude = 0;
        QString name;
    };

    static Weather& shared();
    Weather(Config& config, QObject* parent = nullptr);
    ~Weather() override;

    const std::optional<Now>& now() const { return now_; }
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    const QString& loadedCity() const { return loadedCity_; }

    void refresh(bool force);
    // Waits until the answers on the worker are read, and runs what they hand back here: for
    // tests, which then see whether an answer was applied.
    void waitForReads();

    // The two endpoints' addresses (scheme, host and port; the paths are the service's own).
    void setHosts(const QUrl& geocoding, const QUrl& forecast);

    static constexpr double keepSeconds = 900;
    // A request (the location request included) that has not finished by then has failed.
    static constexpr double limitSeconds = 15;
    // The largest answer read; the service's are a few hundred bytes.
    static constexpr qint64 largestAnswer = 1024 * 1024;

    static QString symbol(int code, bool day);
    static QString words(int code);

    // The pure steps, for tests.
    static QUrl searchUrl(const QUrl& host, const QString& city, const QString& language);
    static QUrl forecastUrl(const QUrl& host, double latitude, double longitude);
    // The shortest decimal that reads back to the same double, always with a decimal point.
    static QString coordinate(double value);
    // Half away from zero; none when the value is not finite or its whole number is no int.
    static std::optional<int> rounded(double value);
    static std::optional<Place> parsePlace(const QByteArray& body, const QString& typed);
    static std::optional<Now> parseForecast(const QByteArray& body, const QString& city);

Q_SIGNALS:
    // `now`, `loading` or `failed` changed.
    void changed();

private:
    void locate(bool force);
    void start(const QString& key);
    // Reads an answer's body on the worker and gives back what the main thread then does.
    using Reading = std::function<std::function<void()>(const QByteArray& body)>;
    void get(const QUrl& url, Reading read);
    void abortReply();
    void forecast(double latitude, double longitude, const QString& city);
    void apply(std::optional<Now> result);

    Config& config_;
    QUrl geocodingHost_;
    QUrl forecastHost_;
    std::optional<Now> now_;
    bool loading_ = false;
    bool failed_ = false;
    QDateTime loadedAt_;
    QString loadedCity_;
    // The latest request: its number, the web client's number of its download in flight (0 for
    // none) and its time limit. Answers that carry an older number are dropped.
    quint64 request_ = 0;
    quint64 reply_ = 0;
    Scheduler::Handle limit_;
    // Last, so that it is gone (its reading done) before anything it hands back to.
    QThreadPool reader_;
};
