#pragma once

#include <QList>
#include <QString>

// Which player is the current one: the one that most recently started playing; when none
// plays, the one most recently active. A player that neither plays nor holds a track (a browser
// registers one at start) is passed over, so that it cannot hide a paused track.
// Moments are ticks of one counter, larger = later.
namespace PlayerChoice {

struct Candidate {
    QString name;
    bool playing = false;
    bool hasTrack = false;
    quint64 startedAt = 0;
    quint64 activeAt = 0;
};

// The name of the current player; empty when there is no candidate.
QString current(const QList<Candidate>& candidates);

} // namespace PlayerChoice
