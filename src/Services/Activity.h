#pragma once

#include "Platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <utility>

class Config;

// The short-lived live activities of the closed island: notices, the loading notice of a
// download, the volume level, the announcement of a new track, the charging flash, and the
// Siri and screen-lock flags. It raises and times them out; which one shows is the island's
// choice.
class Activity : public QObject {
    Q_OBJECT
public:
    struct Notice {
        QUuid id;
        QString title;
        QString detail;
        QUrl file;      // empty when the notice is about no file
        bool warning = false;
        QString symbol; // empty when the notice has no icon
        QString app;    // the application it comes from, empty when none
        bool loading = false;
        bool operator==(const Notice&) const = default;
    };

    struct Song {
        QUuid id;
        QString title;
        QString artist;
        bool operator==(const Song&) const = default;
    };

    static Activity& shared();
    explicit Activity(Config& config, QObject* parent = nullptr);

    bool locked() const { return locked_; }
    void setLocked(bool locked);
    bool siri() const { return siri_; }
    void setSiri(bool siri);
    const std::optional<Song>& song() const { return song_; }
    bool charging() const { return charging_; }
    const std::optional<Notice>& notice() const { return notice_; }
    // The level being shown, as the fraction 0...1 the caller passed.
    std::optional<double> volume() const { return volume_; }

    void show(const QString& title, const QString& detail, const QUrl& file, bool warning,
              const QString& symbol, const QString& app, double seconds);
    void showLoading(const QString& title, const QString& detail);
    void endLoading();
    void dismissNotice();
    void volumeChanged(double level);
    void songChanged(const QString& title, const QString& artist);
    void pluggedIn();

    // How long an announced track stays: 0.2 s per character of title and artist plus 1.6 s,
    // within 3.5...11 s.
    static double songSeconds(const QString& title, const QString& artist);

Q_SIGNALS:
    void changed();

private:
    void announcePending();
    // Makes `change` and publishes it: along the live-activity curve, or at once for a value
    // that is already showing.
    template <typename Change>
    void publish(Change&& change);
    template <typename Change>
    void publishInPlace(Change&& change);

    Config& config_;
    bool locked_ = false;
    bool siri_ = false;
    std::optional<Song> song_;
    bool charging_ = false;
    std::optional<Notice> notice_;
    std::optional<double> volume_;

    Scheduler::Handle volumeWork_;
    Scheduler::Handle noticeWork_;
    Scheduler::Handle songWork_;
    Scheduler::Handle chargeWork_;
    std::optional<std::pair<QString, QString>> pending_;
    Scheduler::Handle pendingWork_;
};
