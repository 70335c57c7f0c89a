#pragma once

#include "Services/Agenda.h"

#include <QDate>
#include <QWidget>

// One event in the selected day's list, 36 high: the calendar's colour bar, the start time,
// the title and the length.
class EventRow final : public QWidget {
    Q_OBJECT
public:
    EventRow(const Agenda::Event& event, QDate day, QWidget* parent = nullptr);

    // "all day", else the start as the user's locale writes a short time.
    static QString timeText(const Agenda::Event& event);
    // "45 min", "2 h", "1 h 35 min"; "until 09:00" when it ends on another day; empty all day.
    static QString length(const Agenda::Event& event);
    static constexpr int height = 36;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Agenda::Event event_;
    QDate day_;
};
