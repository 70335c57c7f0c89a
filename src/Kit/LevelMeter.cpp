/*
 * Paints the meter from two readings of one animated level: the fill follows value(), which is on
 * its way, while the number shows target() and so changes at once. Setting a level only moves the
 * target, within the quick animation.
 */
#include "Kit/LevelMeter.h"

#include "Model/Font.h"

#include <QPainter>

#include <cmath>

LevelMeter::LevelMeter(double level, QWidget* parent) : QWidget(parent), level_(this, level)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size);
}

void LevelMeter::setLevel(double level)
{
    withAnimation(Motion::quick, [&] { level_.set(level); });
}

QString LevelMeter::number(double level) { return QString::number(std::llround(level * 100)); }

void LevelMeter::paintEvent(QPaintEvent*)
{
    const double level = level_.value();
    const QRectF bar(0, (height() - 5) / 2.0, track, 5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
    painter.drawRoundedRect(bar, 2.5, 2.5);
    painter.setBrush(Qt::white);
    // A level of 0.5 fills 22 points; 0.05 would give 2.2 and is raised to 5, a round dot.
    painter.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(fillWidth(level), 5)), 2.5, 2.5);
    painter.setPen(Qt::white);
    painter.setFont(Font::inter(11, QFont::Bold));
    painter.drawText(QRectF(track + 7, 0, 24, height()), Qt::AlignRight | Qt::AlignVCenter, number(level_.target()));
}
