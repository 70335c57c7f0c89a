/*
 * Maps the pointer's x to a value from 0 to 1, reports it through `change` and draws the value
 * that setValue() brings back. The knob's visibility is a second animated share, held at 1 while
 * the pointer is over the slider or a drag runs, so the release and leave handlers each check the
 * other condition before hiding it.
 */
#include "Sections/Sound/LevelSlider.h"

#include "Motion/Motion.h"
#include "Motion/Transaction.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const Curve interactive = Curve::spring(0.22, 0.86);

} // namespace

LevelSlider::LevelSlider(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setFixedHeight(15);
}

// Centres the 12 wide knob on the end of the fill but keeps it inside the track. At width 120,
// value 0.5 gives 54, while 0 and 1 give 0 and 108 instead of -6 and 114.
double LevelSlider::knobX(double value, double width) { return std::min(width - 12, std::max(value * width - 6, 0.0)); }

void LevelSlider::setValue(double value)
{
    if (value == value_)
        return;
    value_ = value;
    // A panel coming on screen shows the level at once; one on screen moves to it.
    if (isVisible())
        shown_.set(std::clamp(value, 0.0, 1.0), interactive);
    else
        shown_.set(std::clamp(value, 0.0, 1.0));
    update();
}

void LevelSlider::drag(double x)
{
    dragging_ = true;
    knob_.set(1.0, Motion::quick);
    // value_ stays as it is here; the owner is expected to pass the new value to setValue().
    change(std::clamp(x / std::max(1, width()), 0.0, 1.0));
}

void LevelSlider::mousePressEvent(QMouseEvent* event) { drag(event->position().x()); }
void LevelSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        drag(event->position().x());
}
void LevelSlider::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    // A drag may end with the pointer outside, and then the knob goes too.
    knob_.set(hover_ ? 1.0 : 0.0, Motion::quick);
}
void LevelSlider::enterEvent(QEnterEvent*)
{
    hover_ = true;
    knob_.set(1.0, Motion::quick);
}
void LevelSlider::leaveEvent(QEvent*)
{
    hover_ = false;
    knob_.set(dragging_ ? 1.0 : 0.0, Motion::quick);
}

void LevelSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double w = width();
    const double mid = height() / 2.0;
    painter.setBrush(QColor(255, 255, 255, 51));
    painter.drawRoundedRect(QRectF(0, mid - 2, w, 4), 2, 2);
    const double level = shown_.value();
    painter.setBrush(Qt::white);
    // At least 4 wide, twice the corner radius, so a dot remains at level 0.
    painter.drawRoundedRect(QRectF(0, mid - 2, std::max(level * w, 4.0), 4), 2, 2);
    const double knob = knob_.value();
    if (knob <= Motion::invisible)
        return;
    // The knob grows as it fades in, from 0.3 of its size: at share 0.5 it is 12 * 0.65 = 7.8
    // across.
    const double side = 12 * (0.3 + 0.7 * knob);
    const QPointF centre(knobX(level, w) + 6, mid);
    painter.setOpacity(knob);
    painter.setBrush(QColor(0, 0, 0, 89));
    painter.drawEllipse(centre + QPointF(0, 1), side / 2 + 1, side / 2 + 1);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, side / 2, side / 2);
}
