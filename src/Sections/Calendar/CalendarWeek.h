#pragma once

#include "Services/Agenda.h"

#include <QDate>
#include <QList>
#include <QSet>

// The Calendar section's date arithmetic and choices. Days are dates (a day's start); weekdays
// count 1 = Monday ... 7 = Sunday.
namespace CalendarWeek {

// The first day of the week `offset` weeks from the one holding `today`.
QDate weekStart(QDate today, int firstWeekday, int offset);
// The seven days from `start`.
QList<QDate> shownDays(QDate start);
// The day whose month and year the header shows: the selected one when shown, else the fourth.
QDate headerDate(const QList<QDate>& days, QDate selected, QDate start);
// The days on which an event starts.
QSet<QDate> busyDays(const QList<Agenda::Event>& events);
// The events listed under `day`: those that start on it and those that run into it from
// before, by start (equal starts keep their order).
QList<Agenda::Event> dayList(const QList<Agenda::Event>& events, QDate day);
// The day of the week starting at `start` at the same place in the week as `selected`.
QDate samePlace(QDate selected, QDate start, int firstWeekday);
// The list's height: 36 a row, at most 118 (then it scrolls).
int listHeight(int rows);

} // namespace CalendarWeek
