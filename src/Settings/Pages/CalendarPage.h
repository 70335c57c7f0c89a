#pragma once

#include "Settings/Pages/PageColumn.h"

class Agenda;
struct PageActions;

// The Calendar section's switch and access to the calendars.
class CalendarPage final : public PageColumn {
    Q_OBJECT
public:
    CalendarPage(Config& config, Agenda& agenda, const PageActions& actions, QWidget* parent = nullptr);
};
