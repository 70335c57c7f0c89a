/*
 * Shows the focus timer's state and passes clicks on to it. A change of the timer, or the pointer
 * entering or leaving, runs refresh, which reads the state anew, sets the targets of the animated
 * values and places the children; paintEvent then draws the ring, the count, the tab bar and the
 * dots from where those values stand. The buttons' actions change the timer, and the display
 * follows through its changed signal. One value, nudge_, drives both the fade of the minus and
 * plus buttons and the opposite fade of the dots.
 */
#include "Sections/Home/Widgets/TimerWidget.h"

#include "Kit/SymbolButton.h"
#include "Model/AppLanguage.h"
#include "Model/Choices.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Sections/Home/Widgets/HoldButton.h"
#include "Sections/Home/Widgets/TimerTab.h"
#include "Services/Pomodoro.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double ringSide = 68;
constexpr double ringGap = 14;
constexpr double barPadding = 2;
constexpr double barHeight = TimerTab::tabHeight + 2 * barPadding;
constexpr double rowGap = 10;
constexpr double rowHeight = 30;
constexpr double dotSide = 5;
constexpr double dotGap = 4;
constexpr double nudgeGap = 4;

// Springs overshoot: a share past its end still draws a valid colour.
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(std::clamp(opacity, 0.0, 1.0))); }

} // namespace

TimerWidget::TimerWidget(Pomodoro& pomodoro, QWidget* parent) : QWidget(parent), pomodoro_(pomodoro)
{
    setAttribute(Qt::WA_TranslucentBackground);
    focusTab_ = new TimerTab(L("Focus", "Фокус"), [this] { choose(int(Pomodoro::Mode::focus)); }, this);
    breakTab_ = new TimerTab(breakTitle(false), [this] { choose(int(Pomodoro::Mode::rest)); }, this);
    play_ = new SymbolButton({QStringLiteral("play.fill"), 12, QFont::DemiBold, 1, 0.22}, 30, QString(), [this] {
        // Comes before running is read, so the choice between pause and start rests on the state
        // it leaves.
        pomodoro_.dismiss();
        if (pomodoro_.running())
            pomodoro_.pause();
        else
            pomodoro_.start();
    }, this);
    over_ = new SymbolButton({QStringLiteral("arrow.counterclockwise"), 9.5, QFont::DemiBold, 1, 0.12}, 24,
        L("Start this period over", "Начать этот период заново"), [this] {
            pomodoro_.pause();
            // With all of the total remaining, progress is 0 and the ring starts over.
            pomodoro_.setRemaining(pomodoro_.total());
        }, this);
    minus_ = new HoldButton(QStringLiteral("minus"), HoldButton::small, HoldButton::quickening,
                            [this] { nudge(-1); }, this);
    plus_ = new HoldButton(QStringLiteral("plus"), HoldButton::small, HoldButton::quickening,
                           [this] { nudge(1); }, this);
    for (HoldButton* button : {minus_, plus_}) {
        button->setToolTip(L("A minute less or more", "На минуту меньше или больше").toHtmlEscaped());
        // Matches nudge_, which starts at 0: its onChange handler has not run yet.
        button->setPresence(0);
        button->hide();
    }
    count_.setCountsDown(false);
    nudge_.onChange([this] {
        const double shown = nudge_.value();
        for (HoldButton* button : {minus_, plus_}) {
            button->setPresence(shown);
            // Fading in, the target is 1, so the buttons are visible from the first step, though
            // the value is still near 0. Fading out, the target is 0 and they stay until the value
            // sinks to Motion::invisible; hidden, they take no more clicks.
            button->setVisible(shown > Motion::invisible || nudge_.target() > 0);
        }
    });
    connect(&pomodoro_, &Pomodoro::changed, this, &TimerWidget::refresh);
    // The size comes before the first refresh, because layOut places everything from width and
    // height.
    resize(sizeHint());
    refresh();
}

QSize TimerWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::timer)), int(HomeLayout::widgetHeight));
}

double TimerWidget::progress(int remaining, int total)
{
    if (total < 1)
        return 0;
    // Divided as doubles, since whole numbers would drop the fraction: 375 left of 1500 gives 1 -
    // 0.25 = 0.75.
    return 1 - double(remaining) / double(total);
}

QString TimerWidget::breakTitle(bool isLong) { return isLong ? L("Long break", "Долгий перерыв") : L("Break", "Перерыв"); }

QString TimerWidget::roundsHelp(int round)
{
    return L("Round %1 of 4. After the fourth focus comes a long break.",
        "Круг %1 из 4. После четвёртого фокуса идёт долгий перерыв.").arg(round);
}

bool TimerWidget::nudging() const { return hover_ && !pomodoro_.running(); }

void TimerWidget::choose(int mode)
{
    // The mode travels as an int because the header only forward-declares Pomodoro, so its nested
    // enum cannot be named there.
    const auto chosen = Pomodoro::Mode(mode);
    // A click on the tab already chosen must not pause the timer or reset its countdown.
    if (pomodoro_.mode() == chosen)
        return;
    withAnimation(Motion::soft, [&] {
        pomodoro_.pause();
        pomodoro_.setMode(chosen);
        // Read after setMode, so the total is the one that holds in the new mode.
        pomodoro_.setRemaining(pomodoro_.total());
    });
}

void TimerWidget::nudge(int minutes)
{
    // A stored length may lie outside what the buttons offer; a step starts from the one in use.
    pomodoro_.setMinutes(pomodoro_.minutes() + minutes);
}

void TimerWidget::refresh()
{
    const bool running = pomodoro_.running();
    play_->setSymbol(running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    play_->setToolTip(running ? L("Pause", "Пауза") : L("Start", "Старт"));
    breakTab_->setTitle(breakTitle(pomodoro_.isLong()));
    focusTab_->setSelected(pomodoro_.mode() == Pomodoro::Mode::focus);
    breakTab_->setSelected(pomodoro_.mode() == Pomodoro::Mode::rest);

    // The floor keeps a speck of arc at the start: 0.001 * 360 * 16 rounds to 6 sixteenths of a
    // degree, and the pen's round cap makes it a dot. The clamp also catches more time remaining
    // than the total, which would give a negative share.
    const double arc = std::clamp(progress(pomodoro_.remaining(), pomodoro_.total()), 0.001, 1.0);
    // Hovering also runs refresh; with the target unchanged, an arc on its way is left alone.
    if (arc != arc_.target())
        arc_.set(arc, Curve::linear(1.0));
    if (pomodoro_.remaining() != lastRemaining_) {
        // lastRemaining_ starts at -1, so the first count appears without a roll and later ones
        // ease in.
        const bool first = lastRemaining_ < 0;
        lastRemaining_ = pomodoro_.remaining();
        if (first)
            count_.setText(pomodoro_.text());
        else
            count_.setText(pomodoro_.text(), Curve::easeOut(0.25));
    }
    const double shown = nudging() ? 1 : 0;
    if (shown != nudge_.target())
        nudge_.set(shown, Motion::quick);
    layOut();
    update();
}

QRectF TimerWidget::dotsRect() const
{
    // 4 * 5 + 3 * 4 = 32 wide, at the right edge. The rectangle is as high as the button row,
    // which gives the tooltip a larger target than the dots themselves.
    const double width = 4 * dotSide + 3 * dotGap;
    const double row = columnOrigin().y() + barHeight + rowGap;
    return {this->width() - width, row, width, rowHeight};
}

bool TimerWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // While nudging, the minus and plus buttons stand where the dots were, so the rounds' help
        // would be out of place.
        if (!nudging() && dotsRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), roundsHelp(pomodoro_.round()).toHtmlEscaped(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

QRectF TimerWidget::ringRect() const { return {0, (height() - ringSide) / 2, ringSide, ringSide}; }

QPointF TimerWidget::columnOrigin() const
{
    // The column is 22 + 10 + 30 = 62 high; in a widget 112 high it starts at 25, and at 68 + 14 =
    // 82 from the left.
    return {ringSide + ringGap, (height() - (barHeight + rowGap + rowHeight)) / 2};
}

void TimerWidget::layOut()
{
    const QPointF origin = columnOrigin();
    const double tabTop = origin.y() + barPadding;
    // Both tabs keep to the widget: in Russian the long break's title would run past its edge.
    breakTab_->setMaxWidth(width() - origin.x() - 2 * barPadding - focusTab_->width());
    // The tabs are placed only after the cap, which may have changed the break tab's width. The
    // break tab starts where the focus tab ends, so the focus tab moves first.
    focusTab_->move(int(origin.x() + barPadding), int(tabTop));
    breakTab_->move(focusTab_->x() + focusTab_->width(), int(tabTop));
    const TimerTab* selected = pomodoro_.mode() == Pomodoro::Mode::focus ? focusTab_ : breakTab_;
    // Taken after both moves, so the capsule heads for the tab's final place and width.
    mark_.set(QRectF(selected->geometry()));

    const double row = origin.y() + barHeight + rowGap;
    play_->move(int(origin.x()), int(row));
    // Past the play button, 30 wide, and a gap of 8; a button 24 high sits 3 below the top of the
    // row of 30.
    over_->move(int(origin.x() + 30 + 8), int(row + (rowHeight - 24) / 2));
    const double right = width();
    const int full = plus_->width();
    // The full widget is centred, its reach included, which puts the circle's centre on the row's
    // middle.
    const double top = row + (rowHeight - full) / 2;
    // Their circles sit 4 apart at the row's right end; each widget reaches 4 past its circle.
    plus_->move(int(right - HoldButton::small.side - HoldButton::small.reach), int(top));
    minus_->move(int(right - 2 * HoldButton::small.side - nudgeGap - HoldButton::small.reach), int(top));
}

void TimerWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hover_ = true;
    refresh();
}

void TimerWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hover_ = false;
    refresh();
}

void TimerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The ring: a faint full circle and the progress arc from the top, clockwise.
    const QRectF ring = ringRect().adjusted(2, 2, -2, -2);
    painter.setBrush(Qt::NoBrush);
    // Half of the 4 wide stroke falls outside its path; the inset of 2 keeps it within ringRect.
    painter.setPen(QPen(white(0.16), 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    const double arc = arc_.value();
    // Qt counts arcs in sixteenths of a degree from three o'clock, counterclockwise: 90 * 16 is
    // the top, and a negative span runs clockwise. A quarter gone gives -1440.
    painter.drawArc(ring, 90 * 16, -int(std::lround(arc * 360 * 16)));
    painter.setFont(Font::inter(15, QFont::DemiBold));
    painter.setPen(Qt::white);
    count_.paint(painter, ringRect(), Qt::AlignCenter);

    // The tab bar and the sliding capsule behind the chosen tab.
    const QPointF origin = columnOrigin();
    const double barWidth = focusTab_->width() + breakTab_->width() + 2 * barPadding;
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.1));
    painter.drawRoundedRect(QRectF(origin, QSizeF(barWidth, barHeight)), barHeight / 2, barHeight / 2);
    const QRectF mark = mark_.value();
    painter.setBrush(white(0.22));
    painter.drawRoundedRect(mark, mark.height() / 2, mark.height() / 2);

    // The round dots, fading out while the minus and plus buttons show.
    const double dots = 1 - nudge_.value();
    // A spring can carry nudge_ past 1, which makes this negative.
    if (dots <= 0)
        return;
    const QRectF place = dotsRect();
    double x = place.left();
    for (int n = 1; n <= 4; ++n, x += dotSide + dotGap) {
        // In round 2 the first two dots are drawn at 0.9 and the others at 0.2; with nudge_
        // halfway these become 0.45 and 0.1.
        painter.setBrush(white((n <= pomodoro_.round() ? 0.9 : 0.2) * dots));
        painter.drawEllipse(QRectF(x, place.center().y() - dotSide / 2, dotSide, dotSide));
    }
}
