#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Dates and times as text in the user's locale (not the program's language), and the first
// day of the user's week. Formatters are made once per locale and pattern, on first use. Main
// thread only. Tests set the locale and the first weekday.
namespace DateTexts {

// The locale's name, as "ru_RU"; the system's unless a test set one.
QString locale();
// Empty brings back the system's.
void setLocale(const QString& name);

// `moment`'s wall-clock time in a fixed date pattern ("LLLL", "yyyy", "EEEEEE").
QString format(const QDateTime& moment, const QString& pattern);
// The locale's own pattern for a skeleton such as "EEEEdMMMM".
QString bestPattern(const QString& skeleton);
// A time of day in the locale's short style: 15:00, or 3:00 PM.
QString shortTime(const QDateTime& moment);

// 1 = Monday ... 7 = Sunday, as QDate::dayOfWeek counts.
int firstWeekday();

// The same in a named locale ("en", "ru"), for texts that follow the program's language.
QString formatIn(const QString& locale, const QDateTime& moment, const QString& pattern);

enum class Unit { second, minute, hour, day, week, month, year };
// How long ago, in the locale's short style: "5 min. ago", "5 мин. назад".
QString ago(const QString& locale, qint64 count, Unit unit);

void setFirstWeekday(std::optional<int> day);

} // namespace DateTexts
