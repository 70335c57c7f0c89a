/*
 * Converts a date-time text with a zone, such as 2024-02-29T12:00:00Z, to milliseconds since 1970
 * in UTC. The fixed positions are checked first, then `at` walks over the fraction and the zone;
 * any departure from the form gives nullopt.
 */
#include "Services/InternetTime.h"

namespace {

// On failure `value` may be unset or half read, so callers must not use it.
bool digits(std::string_view text, size_t at, size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table; read() tests that first.
int daysIn(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
qint64 daysFromCivil(qint64 year, int month, int day)
{
    // Years are counted from March, which puts the leap day last: 1970-01-01 becomes year 1969,
    // day 306.
    year -= month <= 2;
    // Rounds down for negative years too; January of year 0 becomes year -1.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yoe = year - era * 400;
    const qint64 doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

std::optional<qint64> InternetTime::read(std::string_view text, Fraction fraction)
{
    int year, month, day, hour, minute, second;
    // Nineteen characters reach the seconds, and at least one more must follow.
    if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !digits(text, 5, 2, month)
        || text[7] != '-' || !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, hour)
        || text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysIn(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    size_t at = 19;
    qint64 millis = 0;
    if (text[at] == '.') {
        if (fraction == Fraction::forbidden)
            return std::nullopt;
        ++at;
        const size_t first = at;
        int scale = 100;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            millis += (text[at] - '0') * scale;
            // ".25" gives 200 + 50; from the fourth digit on the scale is 0, so further digits are
            // dropped, not rounded.
            scale /= 10;
            ++at;
        }
        if (at == first)
            return std::nullopt;
    } else if (fraction == Fraction::required) {
        return std::nullopt;
    }
    if (at >= text.size())
        return std::nullopt;
    qint64 offset = 0;
    if (text[at] == 'Z') {
        ++at;
    } else if (text[at] == '+' || text[at] == '-') {
        int hours, minutes;
        if (!digits(text, at + 1, 2, hours) || at + 3 >= text.size() || text[at + 3] != ':'
            || !digits(text, at + 4, 2, minutes) || hours > 23 || minutes > 59)
            return std::nullopt;
        // Subtracted below: 12:00+02:00 is 10:00 UTC.
        offset = (hours * 60 + minutes) * 60 * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    // Holds before 1970 too: half a second before it is -1000 + 500 = -500.
    return seconds * 1000 + millis;
}
