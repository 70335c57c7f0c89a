/*
 * Turns a mouse press into one step at once and a chain of timed steps while the button stays
 * down. Each wait, when it ends, runs the action and arms the next one with a length taken from
 * the schedule function, so the chain lasts until stop() clears the held state and cancels the
 * timer. The same held state drives the press animation that painting reads.
 */
#include "Sections/Home/Widgets/HoldButton.h"

#include "Kit/Symbols.h"
#include "Motion/Motion.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

const HoldButton::Look HoldButton::small{20, 4, 9, 0.30};
const HoldButton::Look HoldButton::knob{24, 0, 10, 0.28};

HoldButton::HoldButton(const QString& symbol, const Look& look, Schedule waits, std::function<void()> action,
                       QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), look_(look), schedule_(waits), action_(std::move(action))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The widget is as large as its hit area: `small` makes 20 + 2 * 4 = 28, `knob` stays at 24.
    const int full = int(std::ceil(look.side + 2 * look.reach));
    setFixedSize(full, full);
    // The mouse handlers do not call the base class, so a mouse press does not also arrive here as
    // a click and step twice.
    connect(this, &QAbstractButton::clicked, this, [this] { action_(); });
}

// The first repeat after the opening wait comes 0.132 s later; 13 gives 0.036, and from 14 on the
// floor of 0.035 holds.
double HoldButton::quickening(int count) { return count == 0 ? 0.38 : std::max(0.14 - 0.008 * count, 0.035); }

double HoldButton::steady(int count) { return count == 0 ? 0.4 : 0.09; }

bool HoldButton::hitButton(const QPoint& pos) const
{
    const QPointF offset = QPointF(pos) - QRectF(rect()).center();
    return std::hypot(offset.x(), offset.y()) <= look_.side / 2 + look_.reach;
}

void HoldButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !hitButton(event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (held_)
        return;
    // The held state is set before the action runs, so an action that hides the button ends the
    // hold through stop().
    setHeld(true);
    count_ = 0;
    action_();
    schedule(schedule_(0));
}

void HoldButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        stop();
}

void HoldButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    stop();
}

void HoldButton::schedule(double seconds)
{
    timer_ = Scheduler::shared().after(seconds, [this] {
        // When the action itself hid the button, the caller still arms one more wait after stop();
        // this check ends it without a step.
        if (!held_)
            return;
        count_ += 1;
        action_();
        schedule(schedule_(count_));
    });
}

void HoldButton::stop()
{
    setHeld(false);
    timer_.cancel();
}

void HoldButton::setHeld(bool held)
{
    // Hiding a button that is not held also comes through here and must not start an animation.
    if (held == held_)
        return;
    held_ = held;
    withAnimation(Motion::quick, [&] { press_.set(held ? 1.0 : 0.0); });
}

void HoldButton::setPresence(double presence)
{
    presence_ = presence;
    update();
}

void HoldButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(presence_);
    const double pressed = press_.value();
    // Press and presence multiply: fully pressed at presence 0.5 gives 0.88 * 0.7 = 0.616 of the
    // size.
    const double scale = (1 - 0.12 * pressed) * (0.4 + 0.6 * presence_);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    const QRectF circle(centre - QPointF(look_.side, look_.side) / 2, QSizeF(look_.side, look_.side));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(0.12 + (look_.pressedFill - 0.12) * pressed)));
    painter.drawEllipse(circle);
    const double glyph = Symbols::side(look_.symbol);
    Symbols::paint(painter, symbol_, QRectF(centre - QPointF(glyph, glyph) / 2, QSizeF(glyph, glyph)), Qt::white,
        {QFont::Bold});
}
