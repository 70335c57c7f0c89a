/*
 * Trims spaces and tabs from both ends without copying; the result still points into the caller's
 * text.
 */
#include "Model/SearchNeedle.h"

QStringView searchNeedle(QStringView query)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!query.isEmpty() && blank(query.front()))
        query = query.mid(1);
    while (!query.isEmpty() && blank(query.back()))
        query.chop(1);
    return query;
}
