#pragma once

#include "Services/Agenda.h"

// An event's time for the week widget's line.
namespace EventTime {

// "All day", or the start and the end in the user's short time style joined by " – ".
QString text(const Agenda::Event& event);

} // namespace EventTime
