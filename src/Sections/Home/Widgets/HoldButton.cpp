#include "Sections/Home/Widgets/HoldButton.h"

#include "Kit/Symbols.h"
#include "Motion/Motion.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

HoldButton::HoldButton(const QString& symbol, std::function<void()> action, QWidget* parent)
    : QWidget(parent), symbol_(symbol), action_(std::move(action))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const int full = int(std::ceil(side + 2 * reach));
    setFixedSize(full, full);
}

double HoldButton::delay(int count) { return count == 0 ? 0.38 : std::max(0.14 - 0.008 * count, 0.035); }

void HoldButton::mousePressEvent(QMouseEvent* event)
{
    const QPointF offset = event->position() - QRectF(rect()).center();
    if (event->button() != Qt::LeftButton || std::hypot(offset.x(), offset.y()) > side / 2 + reach) {
        event->ignore();
        return;
    }
    if (held_)
        return;
    setHeld(true);
    count_ = 0;
    action_();
    schedule(delay(0));
}

void HoldButton::mouseReleaseEvent(QMouseEvent*) { stop(); }

void HoldButton::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stop();
}

void HoldButton::schedule(double seconds)
{
    timer_ = Scheduler::shared().after(seconds, [this] {
        if (!held_)
            return;
        count_ += 1;
        action_();
        schedule(delay(count_));
    });
}

void HoldButton::stop()
{
    setHeld(false);
    timer_.cancel();
}

void HoldButton::setHeld(bool held)
{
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
    const double scale = (1 - 0.12 * pressed) * (0.4 + 0.6 * presence_);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    const QRectF circle(centre - QPointF(side, side) / 2, QSizeF(side, side));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(0.12 + 0.18 * pressed)));
    painter.drawEllipse(circle);
    const double glyph = Symbols::side(9);
    Symbols::paint(painter, symbol_, QRectF(centre - QPointF(glyph, glyph) / 2, QSizeF(glyph, glyph)), Qt::white,
        {QFont::Bold});
}
