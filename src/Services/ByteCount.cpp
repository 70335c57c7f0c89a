/*
 * Writes a byte count as short text in the language of the locale. Counts below 1000 are answered
 * at once; larger ones are divided by 1000 until the rounded value fits its unit, then formatted
 * and stripped of trailing zeros.
 */
#include "Services/ByteCount.h"

#include "Platform/DateTexts.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

QString bytesText(qint64 bytes, bool russian)
{
    if (!russian)
        return QString::number(bytes) + (bytes == 1 ? " byte" : " bytes");
    // Russian plural: 1, 21, 31... "байт"; 2-4, 22-24... "байта"; the rest "байт".
    const qint64 lastTwo = bytes % 100;
    const qint64 last = bytes % 10;
    // The teens are the exception: 22 and 104 take the "few" form, while 12 and 112 end in 2 and
    // do not.
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return QString::number(bytes) + (few ? " байта" : " байт");
}

} // namespace

QString byteCountText(qint64 bytes)
{
    const QLocale locale(DateTexts::locale());
    const bool russian = locale.language() == QLocale::Russian;
    const auto pick = [russian](const char* english, const char* inRussian) {
        return QString::fromUtf8(russian ? inRussian : english);
    };
    if (bytes <= 0)
        return pick("Zero KB", "Ноль КБ");
    if (bytes < 1000)
        return bytesText(bytes, russian);
    struct Unit {
        const char* english;
        const char* russian;
        int decimals;
    };
    static constexpr std::array<Unit, 5> units{{
        {"KB", "КБ", 0},
        {"MB", "МБ", 1},
        {"GB", "ГБ", 2},
        {"TB", "ТБ", 2},
        {"PB", "ПБ", 2},
    }};
    const auto round = [](double value, int decimals) {
        const double scale = std::pow(10.0, decimals);
        return std::round(value * scale) / scale;
    };
    // A value that rounds up to 1000 reads as 1 of the next unit.
    std::size_t unit = 0;
    double value = double(bytes) / 1000.0;
    // 999,600 bytes is 999.6 KB, which rounds to 1000 and so becomes 1 MB; 999,400 stays 999 KB.
    // PB is the last unit, so larger values just grow there.
    while (unit + 1 < units.size() && round(value, units[unit].decimals) >= 1000.0) {
        value /= 1000.0;
        ++unit;
    }
    const int decimals = units[unit].decimals;
    QString number = locale.toString(round(value, decimals), 'f', decimals);
    // Whole numbers are left out, or 100 KB would lose its zeros. 2.00 becomes "2." and then "2".
    if (decimals > 0) {
        while (number.endsWith('0'))
            number.chop(1);
        if (number.endsWith(locale.decimalPoint()))
            number.chop(locale.decimalPoint().size());
    }
    return number + ' ' + pick(units[unit].english, units[unit].russian);
}
