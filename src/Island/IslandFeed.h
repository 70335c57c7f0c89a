#pragma once

#include "Island/Live.h"

#include <QColor>
#include <QString>

#include <optional>

// What the island draws of the focus timer, the calendar and the sound devices.
// Those services publish nothing yet, so the island is handed these values as they are (the
// demo mode and the tests fill them); an empty feed adds no live activity.
struct IslandFeed {
    enum class Period { focus, rest };
    struct Soon {
        QColor color;
        int minutes = 0;
        bool operator==(const Soon&) const = default;
    };

    Period period = Period::focus;
    bool timerRunning = false;
    // The period that has just ended and whose chime rings.
    std::optional<Period> finished;
    // Time left, as "24:59".
    QString timerText;

    // The next timed event of today, when it starts within 15 minutes. The activity may have
    // been chosen for an event that has begun since, so a missing one still draws.
    bool eventSoon = false;
    std::optional<Soon> soon;

    int outputs = 0;
    int apps = 0;

    // `snapshot` with this feed's part of the live-activity choice filled in.
    LiveSnapshot into(LiveSnapshot snapshot) const
    {
        snapshot.alarm = finished.has_value();
        snapshot.timerRunning = timerRunning;
        snapshot.eventSoon = eventSoon;
        return snapshot;
    }

    bool operator==(const IslandFeed& other) const
    {
        return period == other.period && timerRunning == other.timerRunning
            && finished == other.finished && timerText == other.timerText && eventSoon == other.eventSoon
            && soon == other.soon && outputs == other.outputs && apps == other.apps;
    }
};
