#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QWidget>

#include <functional>
#include <utility>

class QLabel;
class QLineEdit;
class TextButton;
class TimeStepper;

// The inline form that adds an event to a day: a title, a start and an end a quarter hour at a
// time, and the all-day switch. A save hands the event to the calendar service and waits for
// the store's answer: `done` is called once the store took it; a refusal keeps the form, says
// the event was not saved and keeps what was typed. Closed while it waits, the form leaves the
// event with the service, which writes it once the store answers.
class EventForm final : public QWidget {
    Q_OBJECT
public:
    EventForm(QDate day, std::function<void()> done, QWidget* parent = nullptr);

    QDate day() const { return day_; }
    void setDay(QDate day) { day_ = day; }
    QString title() const;
    void setTitle(const QString& title);
    int start() const { return start_; }
    int length() const { return length_; }
    bool allDay() const { return allDay_; }
    bool ready() const { return ready(title()); }
    void changeStart(int delta);
    void changeLength(int delta);
    void toggleAllDay();
    void save();
    // The event is with the service, waiting for the store's answer.
    bool saving() const { return saving_; }
    // The store refused the last save.
    bool failed() const { return failed_; }
    QLineEdit* titleField() const { return field_; }

    // The first full or half hour after `now`, at most 23:00, in minutes after midnight.
    static int startMinutes(QTime now);
    static bool ready(const QString& title);
    static int steppedStart(int start, int delta);
    static int steppedLength(int length, int delta);
    // What the end stepper shows: the end, or 23:59 when that falls after midnight.
    static int shownEnd(int start, int length);
    // The moments the event is saved with.
    static std::pair<QDateTime, QDateTime> range(QDate day, int start, int length, bool allDay);
    static constexpr int height = 106;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answered(bool saved);
    void refresh();

    QDate day_;
    std::function<void()> done_;
    int start_;
    int length_ = 60;
    bool allDay_ = false;
    bool saving_ = false;
    bool failed_ = false;
    QLineEdit* field_;
    QLabel* failure_;
    TimeStepper* from_;
    TimeStepper* to_;
    TextButton* allDayButton_;
    TextButton* addButton_;
};
