#pragma once

#include "Services/Agenda.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

class DayPill;
class EventForm;
class GlyphButton;
class NotchState;
class QAbstractButton;

// The Calendar section: the displayed week on the left (month and year, back to today, the
// week before and after, seven day pills), the selected day's events, the note that there are
// none, the form that adds one or the request for access on the right, and the add button.
// The displayed week is the current one moved by the island's week offset.
class CalendarView final : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(NotchState& state, QWidget* parent = nullptr);

    QDate selected() const { return selected_; }
    const QList<Agenda::Event>& events() const { return events_; }
    bool adding() const { return adding_; }
    QDate weekStart() const;
    QList<QDate> shownDays() const;
    void reload();
    void pick(QDate day);
    void toggleAdding();
    void formDone();
    void backToToday();
    void step(int weeks);

    QList<DayPill*> pills() const;
    EventForm* form() const;
    QAbstractButton* addButton() const { return add_; }
    // What the day side shows now: nothing while the store has not answered for the week shown.
    enum class Side { waiting, prompt, form, note, list };
    Side side() const { return side_; }
    QWidget* sideWidget() const { return sideWidget_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void offsetMoved();
    void rebuildPills();
    void rebuildSide();
    void layOut();

    NotchState& state_;
    Agenda& agenda_;
    QDate selected_;
    QList<Agenda::Event> events_;
    // Whether `events_` is the store's answer for the week shown; until it is, no day is said to
    // be empty.
    bool answered_ = false;
    bool adding_ = false;
    int offset_ = 0;
    // Only the newest load fills the list: an older week's answer never lands in a newer one.
    quint64 loads_ = 0;
    // How many forms were made: the last one is the one that shows.
    quint64 forms_ = 0;
    Side side_ = Side::waiting;
    QAbstractButton* header_;
    GlyphButton* before_;
    GlyphButton* after_;
    QAbstractButton* add_;
    QWidget* pillRow_ = nullptr;
    // The week offset the pill row was made for: a row stands for one week.
    int rowOffset_ = 0;
    QPointer<QWidget> sideWidget_;
};
