#include "Sections/Home/Widgets/TaskTimes.h"

#include "Platform/DateTexts.h"

#include <algorithm>

namespace TaskTimes {

QString clock(int minutes) { return QString::asprintf("%d:%02d", minutes / 60, minutes % 60); }

int stepped(int minutes, int steps) { return ((minutes + steps * 15) % 1440 + 1440) % 1440; }

int preset(QTime now) { return std::min(now.hour() + 1, 23) * 60; }

std::optional<QDateTime> deadline(const QDateTime& now, bool tomorrow, int minutes, const QTimeZone& zone)
{
    if (!zone.isValid() || !now.isValid())
        return std::nullopt;
    const QDate day = now.toTimeZone(zone).date().addDays(tomorrow ? 1 : 0);
    // The wall-clock reading as if it were UTC; each offset the zone uses that day gives one
    // instant, which counts when the zone really has that offset then.
    const qint64 wall = QDateTime(day, QTime(minutes / 60, minutes % 60), Qt::UTC).toSecsSinceEpoch();
    const int before = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall - 2 * 86400, Qt::UTC));
    const int after = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall + 2 * 86400, Qt::UTC));
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        const qint64 instant = wall - offset;
        if (zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(instant, Qt::UTC)) == offset)
            first = first ? std::min(*first, instant) : instant;
    }
    if (!first) {
        // In a gap: the first moment after it is where the zone moves to its new offset.
        const auto change = zone.nextTransition(QDateTime::fromSecsSinceEpoch(wall - before - 86400, Qt::UTC));
        if (!change.atUtc.isValid())
            return std::nullopt;
        first = change.atUtc.toSecsSinceEpoch();
    }
    return QDateTime::fromSecsSinceEpoch(*first, zone);
}

bool overdue(const Tasks::Item& item, const QDateTime& now) { return !item.done && item.due && *item.due < now; }

QString when(const Tasks::Item& item, const QDateTime& now, const QString& language)
{
    if (item.due) {
        const QDateTime due = item.due->toTimeZone(now.timeZone());
        const bool today = due.date() == now.date();
        const QString prefix = language == QLatin1String("ru") ? QStringLiteral("до") : QStringLiteral("by");
        return prefix + QLatin1Char(' ')
            + DateTexts::formatIn(language, due, today ? QStringLiteral("HH:mm") : QStringLiteral("d MMM, HH:mm"));
    }
    // Measured to a second past now, so a task just added reads one second old, never ahead.
    const QDateTime reference = now.addSecs(1);
    const qint64 seconds = std::max<qint64>(0, item.created.secsTo(reference));
    using DateTexts::Unit;
    if (seconds < 60)
        return DateTexts::ago(language, seconds, Unit::second);
    if (seconds < 3600)
        return DateTexts::ago(language, seconds / 60, Unit::minute);
    if (seconds < 86400)
        return DateTexts::ago(language, seconds / 3600, Unit::hour);
    if (seconds < 7 * 86400)
        return DateTexts::ago(language, seconds / 86400, Unit::day);
    const QDate from = item.created.toTimeZone(now.timeZone()).date();
    const QDate to = reference.date();
    int months = (to.year() - from.year()) * 12 + to.month() - from.month();
    if (to.day() < from.day())
        --months;
    if (months < 1)
        return DateTexts::ago(language, seconds / (7 * 86400), Unit::week);
    if (months < 12)
        return DateTexts::ago(language, months, Unit::month);
    return DateTexts::ago(language, months / 12, Unit::year);
}

}
