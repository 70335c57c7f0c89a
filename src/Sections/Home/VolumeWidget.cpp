/*
 * Draws a volume tile and turns a left press or drag into a level. Pointer events go through
 * choose, which maps x onto the bar, shows the level with setVolume and then emits volumeChosen. A
 * level set from outside through setVolume only repaints, so feeding the real volume back in
 * causes no loop.
 */
#include "Sections/Home/VolumeWidget.h"

#include "Kit/Sign.h"
#include "Kit/SmoothCorners.h"
#include "Model/AppLanguage.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

VolumeWidget::VolumeWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

QSize VolumeWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::volume)), int(HomeLayout::widgetHeight));
}

void VolumeWidget::setVolume(double volume)
{
    // Clamping would let NaN through, and NaN never equals volume_, so non-finite input becomes 0.
    const double level = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    if (level == volume_)
        return;
    volume_ = level;
    update();
}

double VolumeWidget::levelAt(double x, double left, double right)
{
    // Also true for a bar of no width, which would divide by zero.
    if (!(right > left))
        return 0;
    // A widget 200 wide has its bar from 16 to 184, so x = 100 gives 84 / 168 = 0.5; a drag past
    // either end stays at 0 or 1.
    return std::clamp((x - left) / (right - left), 0.0, 1.0);
}

QRectF VolumeWidget::bar() const { return QRectF(16, height() - 40, width() - 32, 22); }

void VolumeWidget::choose(double x)
{
    const QRectF track = bar();
    const double level = levelAt(x, track.left(), track.right());
    setVolume(level);
    Q_EMIT volumeChosen(level);
}

void VolumeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    choose(event->position().x());
}

void VolumeWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Move events carry no single button, so the held ones are tested.
    if (event->buttons() & Qt::LeftButton)
        choose(event->position().x());
}

void VolumeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
    painter.fillPath(SmoothCorners::path(box, 15), QColor::fromRgbF(1, 1, 1, 0.06f));

    const QRectF sign(16, 16, 24, 24);
    Sign::paint(painter, volume_ <= 0 ? Glyph::mute : Glyph::volume, 20, sign, QColor::fromRgbF(1, 1, 1, 0.9f));
    painter.setFont(Font::inter(12.5, QFont::DemiBold));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.92f));
    painter.drawText(QRectF(48, 16, width() - 64, 24), Qt::AlignLeft | Qt::AlignVCenter, L("Volume", "Громкость"));
    painter.setFont(Font::inter(12, QFont::Medium));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.55f));
    painter.drawText(QRectF(48, 16, width() - 64, 24), Qt::AlignRight | Qt::AlignVCenter,
        QString::number(int(std::lround(volume_ * 100))) + QStringLiteral(" %"));

    const QRectF track = bar();
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.14f));
    painter.drawRoundedRect(track, radius, radius);
    if (volume_ > 0) {
        // Never narrower than the bar is high, which keeps the ends round: 5 % of 168 is 8.4,
        // drawn 22 wide.
        const QRectF filled(track.left(), track.top(), std::max(track.height(), track.width() * volume_), track.height());
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.9f));
        painter.drawRoundedRect(filled, radius, radius);
    }
}
