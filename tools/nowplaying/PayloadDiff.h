#pragma once

#include <QJsonObject>

// What a stream difference line carries between two payloads.
namespace PayloadDiff {

// The keys of `after` that are new or changed, and every key of `before` missing from `after`
// as null. Empty when nothing changed.
QJsonObject between(const QJsonObject& before, const QJsonObject& after);

// A fresh position read always differs from the last one, because time has passed. When the
// new read lies on the timeline that `before` describes (same playing flag and rate, within
// `toleranceMicros` of where that timeline is now), `after` takes over the earlier position
// and timestamp, so that only a seek, a pause or a new track sends position keys.
void keepTimeline(const QJsonObject& before, QJsonObject& after, qint64 toleranceMicros);

} // namespace PayloadDiff
