#pragma once

#include <QList>
#include <QString>

// Which player is the current one: the one that most recently started playing; when none
// plays, the one most recently active. Moments are ticks of one counter, larger = later.
namespace PlayerChoice {

struct Candidate {
    QString name;
    bool playing = false;
    quint64 startedAt = 0;
    quint64 activeAt = 0;
};

// The name of the current player; empty when there is no candidate.
QString current(const QList<Candidate>& candidates);

} // namespace PlayerChoice
