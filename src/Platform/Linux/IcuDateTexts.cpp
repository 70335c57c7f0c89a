/*
 * Formats dates, times and relative ages with ICU, in a chosen locale or else the system's.
 * Absolute dates are first turned into a wall-clock instant, then printed by a formatter fixed to
 * UTC. Formatters, patterns and first weekdays are costly to make, so each is kept in a static
 * table under a key that holds its locale. The tables and the two choices are unguarded shared
 * state, so calls must not overlap between threads.
 */
#include "Platform/DateTexts.h"

#include <QHash>
#include <QLocale>

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

// Empty means that no locale is chosen and the system's applies.
QString& chosenLocale()
{
    static QString name;
    return name;
}

std::optional<int>& chosenFirstWeekday()
{
    static std::optional<int> day;
    return day;
}

icu::Locale icuLocale() { return icu::Locale(DateTexts::locale().toUtf8().constData()); }

// Copies the UTF-16 units, so the result outlives `text`.
icu::UnicodeString unicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString qt(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The wall-clock reading of `moment` as an instant in UTC, so that formatters set to UTC
// print the local date and time whatever zone ICU would pick itself.
UDate wallClock(const QDateTime& moment)
{
    // At UTC+2, 12:30 UTC reads 14:30 here and becomes 14:30 UTC, which a UTC formatter prints as
    // 14:30.
    const QDateTime local = moment.toLocalTime();
    return UDate(QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch());
}

// Formatters by locale and pattern, made on first use.
icu::DateFormat* formatter(const QString& key, const std::function<icu::DateFormat*()>& make)
{
    // Owns the formatters for the rest of the program; callers only borrow the pointer.
    static QHash<QString, std::shared_ptr<icu::DateFormat>> made;
    auto found = made.find(key);
    if (found == made.end()) {
        // A failed make is stored as null too, so it isn't tried again and print() answers with an
        // empty string.
        std::shared_ptr<icu::DateFormat> format(make());
        if (format)
            format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
        found = made.insert(key, format);
    }
    return found->get();
}

QString print(icu::DateFormat* format, const QDateTime& moment)
{
    if (!format)
        return QString();
    icu::UnicodeString out;
    format->format(wallClock(moment), out);
    return qt(out);
}

} // namespace

namespace DateTexts {

QString locale()
{
    const QString& chosen = chosenLocale();
    return chosen.isEmpty() ? QLocale::system().name() : chosen;
}

// No table needs clearing: a new locale gives new keys, and the old entries serve again if it
// returns.
void setLocale(const QString& name) { chosenLocale() = name; }

QString format(const QDateTime& moment, const QString& pattern) { return formatIn(locale(), moment, pattern); }

QString formatIn(const QString& name, const QDateTime& moment, const QString& pattern)
{
    // The key joins both parts, as in "de|HH:mm", so one pattern has a formatter per locale.
    return print(formatter(name + QLatin1Char('|') + pattern,
                     [&]() -> icu::DateFormat* {
                         UErrorCode status = U_ZERO_ERROR;
                         auto* format = new icu::SimpleDateFormat(
                             unicode(pattern), icu::Locale(name.toUtf8().constData()), status);
                         // ICU reports a bad pattern or locale through `status`, not by throwing,
                         // so the object exists and must be freed here.
                         if (U_FAILURE(status)) {
                             delete format;
                             return nullptr;
                         }
                         return format;
                     }),
        moment);
}

// `count` is how far back the moment lies, as a positive number: 3 with minutes gives "3 min. ago"
// in English.
QString ago(const QString& name, qint64 count, Unit unit)
{
    static QHash<QString, std::shared_ptr<icu::RelativeDateTimeFormatter>> made;
    auto found = made.find(name);
    if (found == made.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_shared<icu::RelativeDateTimeFormatter>(icu::Locale(name.toUtf8().constData()),
            nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
        found = made.insert(name, U_SUCCESS(status) ? format : nullptr);
    }
    if (!*found)
        return QString();
    // Indexed by the value of `unit`, so the order here must follow that of Unit.
    static constexpr UDateRelativeUnit units[] = {UDAT_RELATIVE_SECONDS, UDAT_RELATIVE_MINUTES, UDAT_RELATIVE_HOURS,
        UDAT_RELATIVE_DAYS, UDAT_RELATIVE_WEEKS, UDAT_RELATIVE_MONTHS, UDAT_RELATIVE_YEARS};
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    (*found)->format(double(count), UDAT_DIRECTION_LAST, units[int(unit)], out, status);
    return U_SUCCESS(status) ? qt(out) : QString();
}

QString bestPattern(const QString& skeleton)
{
    static QHash<QString, QString> found;
    const QString key = locale() + QLatin1Char('|') + skeleton;
    if (const auto it = found.constFind(key); it != found.constEnd())
        return *it;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale(), status));
    // The skeleton itself is the answer when ICU fails, and is remembered like a found pattern.
    QString pattern = skeleton;
    if (U_SUCCESS(status)) {
        const icu::UnicodeString best = generator->getBestPattern(unicode(skeleton), status);
        if (U_SUCCESS(status))
            pattern = qt(best);
    }
    found.insert(key, pattern);
    return pattern;
}

QString shortTime(const QDateTime& moment)
{
    // The same locale() names the key and, through icuLocale(), makes the formatter, so the two
    // agree.
    const QString name = locale();
    return print(formatter(name + QStringLiteral("|short time"),
                     [] { return icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale()); }),
        moment);
}

int firstWeekday()
{
    // Looked at before the table, which therefore holds only the locales' own days and stays right
    // when the choice is withdrawn.
    if (chosenFirstWeekday())
        return *chosenFirstWeekday();
    static QHash<QString, int> found;
    const QString name = locale();
    if (const auto it = found.constFind(name); it != found.constEnd())
        return *it;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icuLocale(), status));
    // ICU counts Sunday as 1 ... Saturday as 7.
    const int icuDay = U_SUCCESS(status) ? int(calendar->getFirstDayOfWeek(status)) : 2;
    // Turned into Monday 1 ... Sunday 7: ICU's 1 becomes 7, 2 becomes 1 and 7 becomes 6. A failure
    // gives Monday.
    const int day = U_SUCCESS(status) ? (icuDay == 1 ? 7 : icuDay - 1) : 1;
    found.insert(name, day);
    return day;
}

void setFirstWeekday(std::optional<int> day) { chosenFirstWeekday() = day; }

} // namespace DateTexts
