#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>

class Agenda;
class TextButton;

// The Home row's calendar glance, 236 × 112: this month's short name beside five days centred
// on today, and one line about today: its first remaining event, a note that none are left, or
// a button that asks for calendar access. It redraws on every change the calendar publishes,
// the minute tick included, so it moves on to a new day within a minute.
class WeekWidget final : public QWidget {
    Q_OBJECT
public:
    // `blue` is the accent of today's number and dot.
    explicit WeekWidget(const QColor& blue, QWidget* parent = nullptr);

    // The five days: two before today, today, two after.
    static QList<QDate> days(QDate today);
    // Opacity of a day's number: 0.75 one day away, 0.3 further.
    static double numberOpacity(int distance);
    QWidget* accessButton() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // The month's name and the shown days' weekday names for `today`, made again only when the
    // day or the locale changes: formatting a date costs more than drawing it, and the island
    // makes its sections anew each time it opens.
    struct Names {
        QDate today;
        QString locale;
        QString month;
        QStringList weekdays;
    };
    static const Names& names(QDate today);

    Agenda& agenda_;
    QColor blue_;
    TextButton* access_;
};
