#pragma once

#include "Services/Tasks.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// The times of the tasks widget: the deadline chooser's values and the small line under a task.
namespace TaskTimes {

// "18:00", "9:05": the hour without a leading zero.
QString clock(int minutes);
// A quarter hour later or earlier (`steps` of ±1), wrapping round midnight.
int stepped(int minutes, int steps);
// What the chooser first shows: the next full hour of `now`, at most 23:00.
int preset(QTime now);

// The deadline `minutes` after midnight today or tomorrow in `zone`. A time the day skips goes
// to the first time after the gap, a time it has twice to the first of the two.
std::optional<QDateTime> deadline(const QDateTime& now, bool tomorrow, int minutes, const QTimeZone& zone);

bool overdue(const Tasks::Item& item, const QDateTime& now);
// The line under a task in `language`: "by 18:00", "by 3 Mar, 18:00", or its age ("1 sec. ago").
QString when(const Tasks::Item& item, const QDateTime& now, const QString& language);

}
