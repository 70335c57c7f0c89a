/*
 * Paints one event as a single line, from its own copy of the event. The colour bar and the time
 * are laid out from the left and the length from the right, and the title gets the space between
 * them. The two text helpers are static and need no row.
 */
#include "Sections/Calendar/EventRow.h"

#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Platform/DateTexts.h"

#include <QFontMetricsF>
#include <QPainter>

EventRow::EventRow(const Agenda::Event& event, QDate day, QWidget* parent) : QWidget(parent), event_(event), day_(day)
{
    setFixedHeight(height);
}

QString EventRow::timeText(const Agenda::Event& event)
{
    return event.allDay ? L("all day", "весь день") : DateTexts::shortTime(event.start);
}

QString EventRow::length(const Agenda::Event& event)
{
    if (event.allDay)
        return QString();
    // Tested before the minutes are counted, so even a short event that crosses midnight shows its
    // end: 23:30 to 0:30 gives "until" and the time.
    if (event.end.date() != event.start.date())
        return L("until ", "до ") + DateTexts::shortTime(event.end);
    const qint64 n = event.start.secsTo(event.end) / 60;
    // An end before the start on the same day shows as 0 min.
    const qint64 m = std::max<qint64>(n, 0);
    if (n <= 59)
        return QString::number(m) + L(" min", " мин");
    if (m % 60 == 0)
        return QString::number(m / 60) + L(" h", " ч");
    return QString::number(m / 60) + L(" h ", " ч ") + QString::number(m % 60) + L(" min", " мин");
}

void EventRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double mid = height / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(event_.color);
    painter.drawRoundedRect(QRectF(0, mid - 11, 3, 22), 2, 2);

    const QColor dim = QColor::fromRgbF(1, 1, 1, 0.6f);
    const QFont small = Font::inter(12, QFont::Medium);
    const QString time = timeText(event_);
    // The minimum of 42 lets titles line up across rows whose times are short.
    const double timeWidth = std::max(42.0, QFontMetricsF(small).horizontalAdvance(time));
    double x = 3 + 10;
    painter.setFont(small);
    painter.setPen(dim);
    painter.drawText(QRectF(x, 0, timeWidth, height), Qt::AlignLeft | Qt::AlignVCenter, time);
    x += timeWidth + 10;

    const QString tail = length(event_);
    const double tailWidth = QFontMetricsF(small).horizontalAdvance(tail);
    painter.drawText(QRectF(width() - tailWidth, 0, tailWidth, height), Qt::AlignRight | Qt::AlignVCenter, tail);

    // Titles are outside text: drawn as plain text, cut to one line.
    const QFont titleFont = Font::inter(13.5, QFont::DemiBold);
    // At a width of 300 with a tail of 40 and a time of 42, x is 65 and the title gets 300 - 40 -
    // 8 - 65 = 187.
    const double room = std::max(0.0, width() - tailWidth - 8 - x);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    const QString title = QFontMetricsF(titleFont).elidedText(event_.title, Qt::ElideRight, room);
    painter.drawText(QRectF(x, 0, room, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}
