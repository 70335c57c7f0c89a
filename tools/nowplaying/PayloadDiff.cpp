/*
 * Reduces two payloads to what a reader of the stream must be told. `keepTimeline` has to run on
 * the new payload first, as it removes position differences that are mere passing of time;
 * `between` then compares key by key.
 */
#include "PayloadDiff.h"

#include <cmath>

QJsonObject PayloadDiff::between(const QJsonObject& before, const QJsonObject& after)
{
    QJsonObject changes;
    for (auto it = after.begin(); it != after.end(); ++it) {
        // A key missing from `before` reads as undefined, which differs from every stored value,
        // so new keys need no case of their own.
        if (before.value(it.key()) != it.value())
            changes.insert(it.key(), it.value());
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            changes.insert(it.key(), QJsonValue::Null);
    }
    return changes;
}

void PayloadDiff::keepTimeline(const QJsonObject& before, QJsonObject& after, qint64 toleranceMicros)
{
    static const QString elapsedKey = QStringLiteral("elapsedTimeMicros");
    static const QString timestampKey = QStringLiteral("timestampEpochMicros");
    static const QString playingKey = QStringLiteral("playing");
    static const QString rateKey = QStringLiteral("playbackRate");
    if (!before.contains(elapsedKey) || !before.contains(timestampKey) || !after.contains(elapsedKey)
        || !after.contains(timestampKey))
        return;
    if (before.value(playingKey) != after.value(playingKey) || before.value(rateKey) != after.value(rateKey))
        return;
    const double rate = after.value(rateKey).toDouble(1.0);
    // A paused timeline stands still; a playing one with a reported rate of 0 is taken to run at
    // normal speed.
    const double pace = after.value(playingKey).toBool() ? (rate == 0 ? 1.0 : rate) : 0.0;
    const double passed = double(after.value(timestampKey).toInteger() - before.value(timestampKey).toInteger());
    // For example, 10000000 reported, 2000000 passed and rate 1 give 12000000; a read of 12200000
    // is 200000 off and, with a tolerance of 300000, keeps the old pair.
    const double expected = double(before.value(elapsedKey).toInteger()) + passed * pace;
    if (std::abs(expected - double(after.value(elapsedKey).toInteger())) > double(toleranceMicros))
        return;
    after.insert(elapsedKey, before.value(elapsedKey));
    after.insert(timestampKey, before.value(timestampKey));
}
