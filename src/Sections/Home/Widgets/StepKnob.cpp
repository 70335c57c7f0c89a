/*
 * Draws a round knob and turns a held left button into repeated calls of one callback. Press and
 * release are handled here without the base class's versions, so the mouse emits no clicked signal
 * and a press isn't counted twice. Releasing and hiding both end in release(), which stops the
 * timer and lets the knob spring back.
 */
#include "Sections/Home/Widgets/StepKnob.h"

#include "Kit/Symbols.h"

#include <QMouseEvent>
#include <QPainter>

StepKnob::StepKnob(const QString& symbol, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), action_(std::move(action))
{
    setFixedSize(24, 24);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The pointer steps through press and hold below; a click made any other way (the keyboard,
    // assistive tools) is one step.
    connect(this, &QAbstractButton::clicked, this, [this] { action_(); });
}

void StepKnob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || held_)
        return;
    held_ = true;
    withAnimation(Motion::quick, [&] { press_.set(1.0); });
    action_();
    // One handle serves both phases: the one-shot callback replaces it with the repeating timer,
    // so a single cancel stops whichever is pending.
    timer_ = Scheduler::shared().after(firstRepeat, [this] {
        action_();
        timer_ = Scheduler::shared().every(repeat, [this] { action_(); });
    });
}

void StepKnob::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void StepKnob::hideEvent(QHideEvent* event)
{
    // A hidden knob may never get its mouse release, and the timer would go on stepping.
    release();
    QAbstractButton::hideEvent(event);
}

void StepKnob::release()
{
    timer_.cancel();
    if (!held_)
        return;
    held_ = false;
    withAnimation(Motion::quick, [&] { press_.set(0.0); });
}

void StepKnob::paintEvent(QPaintEvent*)
{
    const double pressed = press_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Fully pressed, the knob shrinks to 0.88 about its centre, and its white fill goes from 0.12
    // to 0.28 opacity.
    const double scale = 1 - 0.12 * pressed;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(0.12 + 0.16 * pressed)));
    painter.drawEllipse(QRectF(rect()));
    const double side = Symbols::side(10);
    Symbols::paint(painter, symbol_, QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)), Qt::white,
        {QFont::Bold});
}
