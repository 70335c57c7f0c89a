/*
 * Writes an event's time as one text, testing all-day first so that such an event's stored times
 * never show.
 */
#include "Sections/Calendar/EventTime.h"

#include "Model/AppLanguage.h"
#include "Platform/DateTexts.h"

namespace EventTime {

QString text(const Agenda::Event& event)
{
    if (event.allDay)
        return L("All day", "Весь день");
    return DateTexts::shortTime(event.start) + QStringLiteral(" \u2013 ") + DateTexts::shortTime(event.end);
}

} // namespace EventTime
