/*
 * Pure date arithmetic and event filtering for the week view; nothing is stored between calls, and
 * today and the first weekday are handed in.
 */
#include "Sections/Calendar/CalendarWeek.h"

#include <algorithm>

namespace CalendarWeek {

QDate weekStart(QDate today, int firstWeekday, int offset)
{
    // Adding 7 keeps the remainder from going negative: on a Wednesday (3) with Sunday (7) first,
    // this is 3 days back.
    const int back = (today.dayOfWeek() - firstWeekday + 7) % 7;
    return today.addDays(-back).addDays(qint64(offset) * 7);
}

QList<QDate> shownDays(QDate start)
{
    QList<QDate> days;
    for (int i = 0; i < 7; ++i)
        if (const QDate day = start.addDays(i); day.isValid())
            days.append(day);
    return days;
}

QDate headerDate(const QList<QDate>& days, QDate selected, QDate start)
{
    if (days.contains(selected))
        return selected;
    // Without the selected day, the fourth day names the month most of a full week lies in.
    return days.size() >= 4 ? days[3] : start;
}

QSet<QDate> busyDays(const QList<Agenda::Event>& events)
{
    QSet<QDate> days;
    for (const Agenda::Event& event : events)
        days.insert(event.start.date());
    return days;
}

QList<Agenda::Event> dayList(const QList<Agenda::Event>& events, QDate day)
{
    const QDateTime dayStart = day.startOfDay();
    QList<Agenda::Event> list;
    // An event from an earlier day counts only if it runs past midnight; one ending exactly then
    // does not.
    for (const Agenda::Event& event : events)
        if (event.start.date() == day || (event.start < dayStart && event.end > dayStart))
            list.append(event);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return list;
}

QDate samePlace(QDate selected, QDate start, int firstWeekday)
{
    const QDate day = start.addDays((selected.dayOfWeek() - firstWeekday + 7) % 7);
    return day.isValid() ? day : selected;
}

// Three rows take 108; a fourth reaches the cap of 118.
int listHeight(int rows) { return std::min(36 * rows, 118); }

} // namespace CalendarWeek
