/*
 * A hand-painted switch with two animated values: position_ slides the knob and fades the accent
 * fill, and press_ follows the mouse button. A left press only marks the switch as pressed; the
 * release flips it through setOn and emits toggled. Calling setOn directly animates without a
 * signal.
 */
#include "Settings/Controls/PillSwitch.h"

#include "Settings/Window/SettingsPalette.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr Curve slide = Curve::spring(0.3, 0.7);
constexpr Curve squeeze = Curve::spring(0.25, 0.8);

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

// The position starts at its final value, so a switch created on does not slide when first shown.
PillSwitch::PillSwitch(bool on, QWidget* parent) : QWidget(parent), on_(on), position_(this, on ? 1.0 : 0.0)
{
    setFixedSize(42, 24);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void PillSwitch::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    position_.set(on ? 1.0 : 0.0, slide);
}

void PillSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.45);
    const QRectF track(0, 0, 42, 24);
    const double at = position_.value();
    painter.fillPath(capsule(track), SettingsPalette::primary(0.14));
    QColor fill = SettingsPalette::accent();
    // The fill's alpha must stay within 0 to 1 even if the spring carries the position past either
    // end; the knob uses the raw position.
    fill.setAlphaF(float(std::clamp(at, 0.0, 1.0)));
    painter.fillPath(capsule(track), fill);
    painter.setPen(QPen(QColor(0, 0, 0, 26), 0.5));
    painter.drawPath(capsule(track.adjusted(0.25, 0.25, -0.25, -0.25)));

    const double width = knobWidth();
    // Margins of 2 leave 38 for the knob and its travel. A knob 20 wide goes from 2 to 20, and a
    // wider one travels less, so it ends at the same right margin.
    const double left = 2 + at * (42 - 4 - width);
    const QRectF knob(left, 2, width, 20);
    shadow_.paint(painter, capsule(knob), QColor(0, 0, 0, 71), 2.5, QPointF(0, 1));
    painter.fillPath(capsule(knob), Qt::white);
    if (hover_) {
        // A touch brighter under the pointer.
        painter.fillPath(capsule(track), QColor(255, 255, 255, 10));
    }
}

void PillSwitch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    press_.set(1.0, squeeze);
}

void PillSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a left press that is still in force, not one cleared by
    // changeEvent.
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    press_.set(0.0, squeeze);
    setOn(!on_);
    Q_EMIT toggled(on_);
}

void PillSwitch::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
}

void PillSwitch::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
}

void PillSwitch::changeEvent(QEvent* event)
{
    // A switch disabled in mid-press would not get the release, so the press is dropped here
    // without toggling; otherwise it would stay marked as pressed.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && pressed_) {
        pressed_ = false;
        press_.snap(0.0);
    }
    QWidget::changeEvent(event);
}
