/*
 * Paints the month, a strip of days and a footer line from the clock and the shared Agenda.
 * Showing the widget starts the agenda, and each change it signals runs refresh(), which sets the
 * button's visibility and repaints. The button and the painted footer share one place: the button
 * is visible only without access, and paintEvent() writes there only with access and loaded
 * events.
 */
#include "Sections/Home/Widgets/WeekWidget.h"

#include "Model/AppLanguage.h"
#include "Model/Choices.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Platform/Clock.h"
#include "Platform/DateTexts.h"
#include "Sections/Calendar/EventTime.h"
#include "Sections/Calendar/TextButton.h"
#include "Services/Agenda.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// Top and bottom room, the header's height and the footer line's.
constexpr double above = 12;
constexpr double headerHeight = 8 * 1.25 + 2 + 19 + 2 + 3.5;

} // namespace

WeekWidget::WeekWidget(const QColor& blue, QWidget* parent)
    : QWidget(parent), agenda_(Agenda::shared()), blue_(blue)
{
    access_ = new TextButton(L("Allow calendar access", "Разрешить доступ к календарю"), Font::inter(10.5, QFont::DemiBold),
        10, 23, [this] { agenda_.requestAccess(); }, this);
    access_->setLook(Qt::white, white(0.12));
    connect(&agenda_, &Agenda::changed, this, &WeekWidget::refresh);
    resize(sizeHint());
    refresh();
}

QSize WeekWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::week)), int(HomeLayout::widgetHeight));
}

QWidget* WeekWidget::accessButton() const { return access_; }

QList<QDate> WeekWidget::days(QDate today)
{
    QList<QDate> list;
    // A day outside QDate's range is skipped and an invalid `today` gives no days at all, so
    // callers can't count on five entries.
    for (int offset = -2; offset <= 2; ++offset)
        if (const QDate day = today.addDays(offset); day.isValid())
            list.append(day);
    return list;
}

double WeekWidget::numberOpacity(int distance) { return distance > 1 ? 0.3 : 0.75; }

void WeekWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    agenda_.start();
}

void WeekWidget::refresh()
{
    // Nothing is offered before the store has answered.
    access_->setVisible(agenda_.accessKnown() && !agenda_.granted());
    update();
}

void WeekWidget::resizeEvent(QResizeEvent*)
{
    const QSize size = access_->sizeHint();
    // 12 + 36.5 + 6 = 54.5, the same top that paintEvent() uses for the footer text.
    const double footerTop = above + headerHeight + 6;
    access_->setGeometry(int((width() - size.width()) / 2.0), int(footerTop), size.width(), size.height());
}

// The cache is static, so it is shared by all week widgets and outlives them. The reference
// returned is to that cache, and a later call for another day or locale overwrites what it points
// to.
const WeekWidget::Names& WeekWidget::names(QDate today)
{
    static Names kept;
    const QString locale = DateTexts::locale();
    if (today == kept.today && locale == kept.locale)
        return kept;
    kept = {today, locale, DateTexts::format(today.startOfDay(), QStringLiteral("LLL")), {}};
    // Built from the same days() list that paintEvent() walks, so that one index fits both the
    // dates and the weekday names.
    for (const QDate day : days(today))
        kept.weekdays.append(DateTexts::format(day.startOfDay(), QStringLiteral("EEEEEE")).toUpper());
    return kept;
}

void WeekWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read once per paint, so the names, the strip and the mark for today agree even when midnight
    // passes meanwhile.
    const QDate today = Clock::now().date();

    // Header: the month beside the five days, the days sharing what the month leaves.
    const QFont monthFont = Font::inter(18, QFont::Black);
    const Names& named = names(today);
    const QString& month = named.month;
    const double monthWidth = QFontMetricsF(monthFont).horizontalAdvance(month);
    const double left = 12;
    const double stripLeft = left + monthWidth + 6;
    // In a width of 236 with a month 34 wide, the strip starts at 52 and is 236 - 12 - 52 = 172
    // wide, so five days get 34.4 each.
    const double stripWidth = width() - 12 - stripLeft;
    painter.setFont(monthFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left, above, monthWidth + 1, headerHeight), Qt::AlignLeft | Qt::AlignVCenter, month);

    const QList<QDate> shown = days(today);
    // The test for an empty list avoids a division by zero.
    const double cell = shown.isEmpty() ? 0 : stripWidth / shown.size();
    const QFont weekdayFont = Font::inter(8, QFont::Bold);
    for (int i = 0; i < shown.size(); ++i) {
        const QDate day = shown[i];
        const bool isToday = day == today;
        const int distance = int(std::abs(today.daysTo(day)));
        const double x = stripLeft + i * cell;
        double y = above;
        painter.setFont(weekdayFont);
        painter.setPen(white(isToday ? 0.6 : 0.3));
        painter.drawText(QRectF(x, y, cell, 10), Qt::AlignCenter, named.weekdays[i]);
        y += 10 + 2;
        const QFont number = Font::inter(isToday ? 16 : 13, isToday ? QFont::Bold : QFont::Medium);
        painter.setFont(number);
        painter.setPen(isToday ? blue_ : white(numberOpacity(distance)));
        painter.drawText(QRectF(x, y, cell, 19), Qt::AlignCenter, QString::number(day.day()));
        y += 19 + 2;
        if (isToday) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(blue_);
            painter.drawEllipse(QRectF(x + cell / 2 - 1.75, y, 3.5, 3.5));
        }
    }

    // Until the events have loaded, an empty list does not mean a free day, so the footer stays
    // blank instead of saying that no events are left.
    if (!agenda_.granted() || !agenda_.loaded())
        return;
    const double footerTop = above + headerHeight + 6;
    const QRectF line(12, footerTop, width() - 24, 23);
    if (agenda_.events().isEmpty()) {
        painter.setFont(Font::inter(11, QFont::Medium));
        painter.setPen(white(0.42));
        painter.drawText(line, Qt::AlignCenter, L("No more events today", "Сегодня событий больше нет"));
        return;
    }
    // The title gives way so that the dot and the time keep their full width.
    const Agenda::Event& event = agenda_.events().first();
    const QFont titleFont = Font::inter(11.5, QFont::Bold);
    const QFont timeFont = Font::inter(11, QFont::Medium);
    const QString time = EventTime::text(event);
    const double timeWidth = QFontMetricsF(timeFont).horizontalAdvance(time);
    // What is left after the time, the dot of 5 and two gaps of 6. In a line of 212 with a time 60
    // wide the title gets 135; a time too wide for the line leaves it 0, not a negative width.
    const double titleRoom = std::max(0.0, line.width() - timeWidth - 5 - 12);
    const QString title = QFontMetricsF(titleFont).elidedText(event.title, Qt::ElideRight, titleRoom);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    // Centres title, dot and time as one group. With a title of 80 and a time of 60 the group is
    // 157 wide, so it starts at 12 + (212 - 157) / 2 = 39.5.
    double x = line.left() + (line.width() - (titleWidth + 6 + 5 + 6 + timeWidth)) / 2;
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    // The extra pixel gives the measured text some slack, so that rounding does not clip its last
    // letter.
    painter.drawText(QRectF(x, line.top(), titleWidth + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    x += titleWidth + 6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(event.color);
    painter.drawEllipse(QRectF(x, line.center().y() - 2.5, 5, 5));
    x += 5 + 6;
    painter.setFont(timeFont);
    painter.setPen(white(0.5));
    painter.drawText(QRectF(x, line.top(), timeWidth + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, time);
}
