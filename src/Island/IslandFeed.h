#pragma once

#include "Island/Live.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// What the island draws of the player, the focus timer, the sound devices and the tray.
// Those services publish nothing yet, so the island is handed these values as they are (the
// demo mode and the tests fill them); an empty feed adds no live activity.
struct IslandFeed {
    struct Track {
        QString title;
        QString artist;
        bool playing = false;
        bool operator==(const Track&) const = default;
    };
    enum class Period { focus, rest };

    std::optional<Track> track;
    // The track plays, or paused only a moment ago.
    bool active = false;
    QImage artwork;
    // At most three colours of the cover.
    QList<QColor> palette;

    Period period = Period::focus;
    bool timerRunning = false;
    // The period that has just ended and whose chime rings.
    std::optional<Period> finished;
    // Time left, as "24:59".
    QString timerText;

    int outputs = 0;
    int apps = 0;
    // Files in the tray.
    int trayFiles = 0;

    // The colour the bars take: the cover's first colour, white without one.
    QColor tint() const { return palette.isEmpty() ? QColor(Qt::white) : palette.first(); }

    // `snapshot` with this feed's part of the live-activity choice filled in.
    LiveSnapshot into(LiveSnapshot snapshot) const
    {
        snapshot.alarm = finished.has_value();
        snapshot.track = track.has_value();
        snapshot.active = active;
        snapshot.timerRunning = timerRunning;
        return snapshot;
    }

    bool operator==(const IslandFeed& other) const
    {
        return track == other.track && active == other.active && artwork.cacheKey() == other.artwork.cacheKey()
            && palette == other.palette && period == other.period && timerRunning == other.timerRunning
            && finished == other.finished && timerText == other.timerText && outputs == other.outputs && apps == other.apps
            && trayFiles == other.trayFiles;
    }
};
