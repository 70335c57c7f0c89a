#pragma once

#include "Platform/Clock.h"
#include "Services/Agenda.h"
#include "fakes/FakeCalendarStore.h"

// A calendar service on a store in memory, installed as the shared one while it lives.
struct CalendarRig {
    CalendarRig() { Agenda::install(&agenda); }
    ~CalendarRig() { Agenda::install(nullptr); }

    // A timed event of today from `minutes` after now, `length` minutes long.
    void timed(const QString& title, double minutes, int length = 30, const QColor& color = QColor(80, 160, 255))
    {
        const QDateTime start = Clock::now().addMSecs(qint64(minutes * 60000));
        store.stored.append({QStringLiteral("ev-%1").arg(store.stored.size()), title, start, start.addSecs(length * 60), false, color});
    }
    void allDay(const QString& title, QDate day)
    {
        store.stored.append({QStringLiteral("ev-%1").arg(store.stored.size()), title, day.startOfDay(),
            day.addDays(1).startOfDay(), true, QColor(255, 160, 40)});
    }
    // Grants access, starts the service and loads.
    void begin() { agenda.start(); }

    FakeCalendarStore store;
    Agenda agenda{store};
};
