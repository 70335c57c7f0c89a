#pragma once

#include <QList>
#include <QtGlobal>

// The day's figures of one agent kind.
struct UsageCount {
    // Input plus output tokens read from today's logs.
    qint64 tokens = 0;
    // Log files changed today that yielded at least one token.
    qint64 sessions = 0;
    // Ten-minute slots of today (0 = 00:00 to 00:10 local time) in which a log line was written;
    // ascending, each once.
    QList<qint64> slots;
    bool operator==(const UsageCount&) const = default;
};
