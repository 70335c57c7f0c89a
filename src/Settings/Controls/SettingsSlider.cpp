/*
 * Maps real values onto QSlider's whole positions and paints the track and knob itself. User input
 * stays with QSlider: its valueChanged is turned into moved() with the real value, while
 * setRealValue() goes the other way silently.
 */
#include "Settings/Controls/SettingsSlider.h"

#include "Settings/Window/SettingsPalette.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <cmath>

namespace {

// A continuous slider moves through this many positions.
constexpr int fine = 1000;
constexpr double knob = 18;

} // namespace

SettingsSlider::SettingsSlider(double low, double high, double step, int width, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), low_(low), high_(high), step_(step)
{
    // Rounded, not cut, because a quotient of decimals can fall just short: 0.3 / 0.1 comes out
    // below 3.
    setRange(0, step > 0 ? int(std::lround((high - low) / step)) : fine);
    setFixedSize(width, 22);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QSlider::valueChanged, this, [this] { Q_EMIT moved(realValue()); });
}

double SettingsSlider::realValue() const
{
    if (step_ > 0)
        return low_ + value() * step_;
    // From 1 to 3, position 250 gives 1 + 2 * 250 / 1000 = 1.5.
    return low_ + (high_ - low_) * value() / fine;
}

void SettingsSlider::setRealValue(double value)
{
    // NaN and both infinities fall back to the low end; clamp would let NaN through to the
    // rounding.
    const double within = std::isfinite(value) ? std::clamp(value, low_, high_) : low_;
    const double position = step_ > 0 ? (within - low_) / step_ : (within - low_) / (high_ - low_) * fine;
    // Holds back valueChanged, and with it moved(), so showing a value does not write its rounded
    // form back.
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(position)));
    update();
}

void SettingsSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.45);
    const double fraction = maximum() > 0 ? double(value()) / maximum() : 0;
    // The knob's centre travels from 9 to width - 9, so the disc stays within the width at both
    // ends.
    const double left = knob / 2;
    const double span = width() - knob;
    const double y = height() / 2.0;
    const QRectF track(left, y - 2, span, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SettingsPalette::primary(0.14));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(SettingsPalette::accent());
    painter.drawRoundedRect(QRectF(left, y - 2, span * fraction, 4), 2, 2);
    const QRectF disc(left + span * fraction - knob / 2, y - knob / 2, knob, knob);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(disc.translated(0, 0.8).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);
    painter.setPen(QPen(QColor(0, 0, 0, 25), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
}

// An ignored event is passed on to the parent widget.
void SettingsSlider::wheelEvent(QWheelEvent* event) { event->ignore(); }
