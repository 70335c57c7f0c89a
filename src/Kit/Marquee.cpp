/*
 * Scrolls a line by working out its offset from the clock, so no position adds up over time.
 * restart() decides whether the line moves, notes the start time and joins the ticker; a new text
 * or font, being shown, and a resize that changes whether the text fits all lead there. step()
 * then asks for a repaint when the offset differs from the one last painted. measure() has to come
 * before restart(), as the overflow test reads the stored width.
 */
#include "Kit/Marquee.h"

#include "Motion/FrameClock.h"
#include "Motion/Motion.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

Marquee::Marquee(const QString& text, double speed, double gap, double delay, bool centered, QWidget* parent)
    : QWidget(parent), speed_(speed), gap_(gap), delay_(std::max(0.0, delay)), centered_(centered)
{
    setText(text);
}

Marquee::~Marquee() { stop(); }

bool Marquee::overflows(double textWidth, double boxWidth) { return textWidth > boxWidth + 0.5; }

double Marquee::restingOffset(double textWidth, double boxWidth, bool centered)
{
    return centered ? std::max(0.0, (boxWidth - textWidth) * 0.5) : 0.0;
}

double Marquee::scrollOffset(double elapsed, double textWidth, double gap, double speed, double delay)
{
    // Elapsed time is negative during the start lag, and a speed of zero would divide by zero
    // below.
    if (speed <= 0 || elapsed <= 0)
        return 0;
    const double distance = textWidth + gap;
    // Width 90, gap 10, speed 50 and delay 1 make a pass of 1 + 100 / 50 = 3 s: at 2 s the offset
    // is −50, at 3.5 s the second pass is still resting at 0.
    const double pass = delay + distance / speed;
    const double into = std::fmod(elapsed, pass) - delay;
    return into <= 0 ? 0 : -std::min(distance, into * speed);
}

void Marquee::setText(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Qt holds null and empty strings equal, so without the null test a first empty text would
    // return here unmeasured.
    if (line == text_ && !text_.isNull())
        return;
    text_ = line;
    measure();
    restart(overflowing());
}

void Marquee::setColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

QSize Marquee::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(textWidth_, metrics.height()).toSize();
}

double Marquee::offset() const
{
    if (!overflow_)
        return restingOffset(textWidth_, width(), centered_);
    if (!moving_)
        return 0;
    return scrollOffset(FrameClock::now() - movingSince_, textWidth_, gap_, speed_, delay_);
}

bool Marquee::scrolling() const { return moving_ && overflow_; }

void Marquee::measure()
{
    textWidth_ = QFontMetricsF(font()).horizontalAdvance(text_);
    updateGeometry();
}

void Marquee::restart(bool overflow)
{
    overflow_ = overflow;
    // The line goes back to its start at once; a loop that is due begins a moment later.
    moving_ = overflow && speed_ > 0 && isVisible() && !Motion::animationsOff();
    movingSince_ = FrameClock::now() + startLag;
    // Off the ticker first in either case: a line that stands still now gets no more steps, and
    // one that moves on is not added twice.
    stop();
    if (moving_) {
        ticker_ = &Ticker::of(this);
        ticker_->add(this);
    }
    update();
}

void Marquee::stop()
{
    // A QPointer, so a ticker destroyed before this widget reads as null here.
    if (ticker_)
        ticker_->remove(this);
}

bool Marquee::step(double)
{
    if (!moving_)
        return false;
    if (offset() != shownOffset_)
        update();
    return true;
}

void Marquee::finish()
{
    // With moving_ off, offset() gives 0 for a line too wide, so the repaint puts it back at its
    // start.
    moving_ = false;
    update();
}

void Marquee::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // While the answer stays the same, a running loop keeps its place as the box changes width.
    if (overflowing() != overflow_)
        restart(overflowing());
}

void Marquee::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A restart made while hidden leaves moving_ false, so the question is asked again now that
    // isVisible() is true.
    restart(overflowing());
}

void Marquee::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    moving_ = false;
    stop();
}

void Marquee::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measure();
        restart(overflowing());
    }
}

void Marquee::drawCopies(QPainter& painter, double offset) const
{
    const QFontMetricsF metrics(font());
    // Centres ascent plus descent: 20 high with ascent 11 and descent 3 gives (20 − 14) / 2 + 11 =
    // 14.
    const double baseline = (height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(offset, baseline), text_);
    if (overflow_)
        painter.drawText(QPointF(offset + textWidth_ + gap_, baseline), text_);
}

void Marquee::paintEvent(QPaintEvent*)
{
    shownOffset_ = offset();
    QPainter painter(this);
    if (!overflow_) {
        drawCopies(painter, shownOffset_);
        return;
    }
    // The fades are a mask over the text, so the line is drawn into a layer first, as dense as
    // what is painted on: a picture rendered at scale 2 is denser than the widget's screen.
    const QTransform device = painter.deviceTransform();
    const double ratio = std::max(std::hypot(device.m11(), device.m12()), 1.0);
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter text(&layer);
    text.setRenderHints(painter.renderHints());
    drawCopies(text, shownOffset_);
    QLinearGradient fade(0, 0, width(), 0);
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(0.05, Qt::black);
    fade.setColorAt(0.92, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    // Keeps the layer's own colour and multiplies it by the gradient's alpha: the text fades over
    // the first 5 % and the last 8 % of the width, and the black is never seen.
    text.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    text.fillRect(QRectF(0, 0, width(), height()), fade);
    text.end();
    painter.drawImage(0, 0, layer);
}
