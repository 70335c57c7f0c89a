#pragma once

#include "Island/Live.h"

#include <QColor>
#include <QString>

#include <optional>

// What the island draws of the focus timer.
// That service publishes nothing yet, so the island is handed these values as they are (the
// demo mode and the tests fill them); an empty feed adds no live activity.
struct IslandFeed {
    enum class Period { focus, rest };

    Period period = Period::focus;
    bool timerRunning = false;
    // The period that has just ended and whose chime rings.
    std::optional<Period> finished;
    // Time left, as "24:59".
    QString timerText;

    // `snapshot` with this feed's part of the live-activity choice filled in.
    LiveSnapshot into(LiveSnapshot snapshot) const
    {
        snapshot.alarm = finished.has_value();
        snapshot.timerRunning = timerRunning;
        return snapshot;
    }

    bool operator==(const IslandFeed& other) const
    {
        return period == other.period && timerRunning == other.timerRunning && finished == other.finished
            && timerText == other.timerText;
    }
};
