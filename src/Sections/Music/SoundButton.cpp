/*
 * Blends a button's idle, hovered and active looks from two animated shares that run between 0 and
 * 1. setActive() and the pointer events only give the shares new targets, and paintEvent() mixes
 * the fill and the glyph's colour from their present values. A new glyph is swapped in at once,
 * without a fade.
 */
#include "Sections/Music/SoundButton.h"

#include "Kit/Sign.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"

#include <QPainter>

#include <algorithm>

SoundButton::SoundButton(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(frame);
    setToolTip(
        L("Sound: outputs and the volume of each app", "Звук: устройства вывода и громкость приложений").toHtmlEscaped());
}

void SoundButton::setGlyph(Glyph glyph)
{
    if (glyph_ == glyph)
        return;
    glyph_ = glyph;
    update();
}

void SoundButton::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    withAnimation(Motion::quick, [&] { activeShare_.set(active ? 1.0 : 0.0); });
}

void SoundButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hover_ = true;
    withAnimation(Motion::quick, [&] { hoverShare_.set(1.0); });
}

void SoundButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hover_ = false;
    withAnimation(Motion::quick, [&] { hoverShare_.set(0.0); });
}

void SoundButton::paintEvent(QPaintEvent*)
{
    // A curve that overshoots would push the colour parts below out of 0 to 1, which fromRgbF()
    // does not accept.
    const double a = std::clamp(activeShare_.value(), 0.0, 1.0);
    const double h = std::clamp(hoverShare_.value(), 0.0, 1.0);
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip_.apply(painter, box);
    // Opacity is 0.12 at rest and 0.20 under the pointer, and the active share pulls either
    // towards 0.95. Half active without hover gives 0.12 + 0.83 * 0.5 = 0.535.
    const double idle = 0.12 + 0.08 * h;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(idle + (0.95 - idle) * a)));
    Slices::paint(painter, box, Slices::roundRows, [&] { painter.drawRoundedRect(box, 10, 10); });
    const double ink = (0.8 + 0.2 * h) * (1 - a);
    const double shade = 1 - a;
    Sign::paint(painter, glyph_, 16, box, QColor::fromRgbF(float(shade), float(shade), float(shade), float(ink + a)));
}
