/*
 * Draws one day of the week strip and reports clicks through the action given at construction.
 * Clicks outside the rounded shape are ignored, as hitButton tests the same 14-radius rectangle
 * that paintEvent fills. The picked and busy flags come from the owner through setters that
 * repaint, while the day and today are fixed for the pill's life. The pointer moves hover_ between
 * 0 and 1, and each change of it repaints the pill.
 */
#include "Sections/Calendar/DayPill.h"

#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/DateTexts.h"

#include <QPainter>
#include <QPainterPath>

DayPill::DayPill(QDate day, bool today, bool picked, bool busy, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), day_(day), today_(today), picked_(picked), busy_(busy)
{
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    hover_.onChange([this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void DayPill::setPicked(bool picked)
{
    picked_ = picked;
    update();
}

void DayPill::setBusy(bool busy)
{
    busy_ = busy;
    update();
}

bool DayPill::hitButton(const QPoint& pos) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    return shape.contains(pos);
}

void DayPill::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    withAnimation(Motion::quick, [&] { hover_.set(1.0); });
}

void DayPill::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    withAnimation(Motion::quick, [&] { hover_.set(0.0); });
}

void DayPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    dip_.apply(painter, frame);
    const QColor ink = today_ ? QColor::fromRgbF(0.07f, 0.07f, 0.07f) : QColor(Qt::white);
    const auto inkAt = [&](double opacity) {
        QColor color = ink;
        color.setAlphaF(float(opacity));
        return color;
    };
    // Today wins over picked and picked over hover, so the hover share shows just on a plain pill:
    // halfway in, 0.5 gives a fill of 0.04.
    const double fill = today_ ? 1 : picked_ ? 0.2 : 0.08 * hover_.value();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(fill)));
    painter.drawRoundedRect(frame, 14, 14);
    if (picked_ && !today_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1));
        // The half-pixel inset keeps the 1-wide rim inside the widget, where it would otherwise be
        // cut, and the radius shrinks by the same half.
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
    }
    const QFont weekday = Font::inter(10.5, QFont::DemiBold);
    const QFont number = Font::inter(17, QFont::DemiBold);
    const double weekdayHeight = QFontMetricsF(weekday).height();
    const double numberHeight = QFontMetricsF(number).height();
    // Centres the stack of weekday, gap of 3, number, gap of 3 and dot of 4.
    double y = (height - weekdayHeight - 3 - numberHeight - 3 - 4) / 2;
    painter.setFont(weekday);
    painter.setPen(inkAt(0.6));
    painter.drawText(QRectF(0, y, width, weekdayHeight), Qt::AlignCenter,
        DateTexts::format(day_.startOfDay(), QStringLiteral("EEEEEE")).toUpper());
    y += weekdayHeight + 3;
    painter.setFont(number);
    painter.setPen(ink);
    painter.drawText(QRectF(0, y, width, numberHeight), Qt::AlignCenter, QString::number(day_.day()));
    y += numberHeight + 3;
    painter.setPen(Qt::NoPen);
    // The dot's room is reserved even when not busy, so the texts stay put when busy changes.
    painter.setBrush(inkAt(busy_ ? 0.7 : 0));
    painter.drawEllipse(QRectF(width / 2.0 - 2, y, 4, 4));
}
