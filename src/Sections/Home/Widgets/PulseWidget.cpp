/*
 * Draws two cards, processor load and battery charge or memory in use, from two services. Either
 * service's change signal runs refresh(), which hands the histories to the graphs and the
 * percentages to the rolling texts; these ask for repaints of the areas they alter, and
 * paintEvent() redraws the exposed parts of each card. Show and hide events take and give back one
 * watch on the sampling service, while settling_ decides whether a new percentage jumps or rolls.
 * Both services are held by reference and must outlive the widget.
 */
#include "Sections/Home/Widgets/PulseWidget.h"

#include "Kit/Symbols.h"
#include "Model/Choices.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Sections/Home/Widgets/AreaGraph.h"
#include "Services/Battery.h"
#include "Services/Pulse.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double cardGap = 8;
constexpr double radius = 17;
constexpr double headerHeight = 33;
constexpr double inset = 10;

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

QRectF headerRect(const QRectF& card) { return {card.left(), card.top(), card.width(), headerHeight + 1}; }

QRectF tileRect(const QRectF& header) { return {header.left() + inset, header.top() + (headerHeight - 17) / 2, 17, 17}; }

// The box runs from 2 points after the symbol's tile to the right inset: in an 84-point card, x =
// 29 to 74. Painting and valueArea() share it, so a roll repaints exactly where its text is drawn.
QRectF valueRect(const QRectF& header)
{
    const double left = tileRect(header).right() + 2;
    return {left, header.top(), header.right() - inset - left, headerHeight};
}

} // namespace

PulseWidget::PulseWidget(Pulse& pulse, Battery& battery, const QColor& green, const QColor& amber, QWidget* parent)
    : QWidget(parent), pulse_(pulse), battery_(battery), green_(green), amber_(amber), cpuGraph_(this, green),
      powerGraph_(this, amber)
{
    setAttribute(Qt::WA_TranslucentBackground);
    motion_->hide();
    // The hidden child shows nothing when it repaints, so each roll's change is passed on here to
    // the card that shows it.
    cpuText_.onChange([this] { update(valueArea(0)); });
    powerText_.onChange([this] { update(valueArea(1)); });
    connect(&pulse_, &Pulse::changed, this, &PulseWidget::refresh);
    connect(&battery_, &Battery::changed, this, &PulseWidget::refresh);
    resize(sizeHint());
    // settling_ is still true here, so the first percentages are snapped into place.
    refresh();
    settling_ = false;
}

// During destruction a hide event no longer reaches this class's hideEvent(), so a widget
// destroyed while shown gives back its watch here.
PulseWidget::~PulseWidget()
{
    if (watching_)
        pulse_.unwatch();
}

QSize PulseWidget::sizeHint() const
{
    return QSize(int(HomeLayout::widgetWidth(Widget::pulse)), int(HomeLayout::widgetHeight));
}

// A level of exactly 20 already counts as low. At 15 the colour is red off mains, green on mains
// while charging, and amber on mains without charging. Without a battery the level is not looked
// at.
QColor PulseWidget::powerColor(const Power& power, const QColor& green, const QColor& amber)
{
    if (!power.hasBattery)
        return amber;
    if (power.level <= 20 && !power.onAC)
        return QColor::fromRgbF(1.0f, 0.35f, 0.3f);
    return power.charging ? green : amber;
}

QString PulseWidget::percent(double value)
{
    return QString::number(std::llround(value * 100)) + QLatin1Char('%');
}

PulseWidget::Power PulseWidget::power() const
{
    return {battery_.hasBattery(), battery_.level(), battery_.onAC(), battery_.charging()};
}

void PulseWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!watching_) {
        // The flag keeps watch() and unwatch() paired: a second show event with no hide between
        // them takes no second watch.
        watching_ = true;
        // The second card's value is read afresh as sampling starts: the widget appears showing
        // it, rather than rolling to it from whatever it showed while hidden.
        settling_ = true;
        pulse_.watch();
        settling_ = false;
    }
}

void PulseWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (watching_) {
        watching_ = false;
        pulse_.unwatch();
    }
}

void PulseWidget::refresh()
{
    powerGraph_.setColor(powerColor(power(), green_, amber_));
    cpuGraph_.setValues(pulse_.history(), pulse_.filled());
    powerGraph_.setValues(pulse_.powerHistory(), pulse_.filled());
    const QString cpu = percent(pulse_.cpu());
    const QString charge = percent(pulse_.power());
    const auto show = [&](RollingText& text, const QString& value) {
        // A sample that rounds to the percentage already held, such as 0.426 after 0.431, starts
        // no roll.
        if (value == text.text())
            return;
        if (settling_)
            text.snap(value);
        else
            text.setText(value, Motion::soft);
    };
    show(cpuText_, cpu);
    show(powerText_, charge);
    // The graphs, their colour and the rolls repaint what they change; the symbol is the
    // battery's or the memory chip's.
    if (const bool hasBattery = battery_.hasBattery(); hasBattery != hasBattery_) {
        // paintEvent() asks the battery itself; this copy serves to notice the change, which swaps
        // the second card's symbol and so needs a full repaint.
        hasBattery_ = hasBattery;
        update();
    }
}

QRectF PulseWidget::cardRect(int index) const
{
    // At a width of 176 each card is (176 - 8) / 2 = 84 wide, and the second starts at x = 92.
    const double width = (this->width() - cardGap) / 2;
    return {index * (width + cardGap), 0, width, double(height())};
}

QRect PulseWidget::valueArea(int index) const
{
    // A pixel round the box for the edges of the glyphs, which are drawn unclipped at rest.
    return valueRect(headerRect(cardRect(index))).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void PulseWidget::paintCard(QPainter& painter, const QRegion& exposed, const QRectF& card, const QString& symbol,
    const RollingText& value, const QColor& color, AreaGraph& graph)
{
    if (!exposed.intersects(card.toAlignedRect()))
        return;
    cardPicture_.paint(painter, card.topLeft(), card.size(), [&](QPainter& into) { paintCardBack(into, card.size()); });

    const QRectF header = headerRect(card);
    if (exposed.intersects(header.toAlignedRect()))
        paintHeader(painter, exposed, header, symbol, value, color);

    // The graph starts at 33 + 1 + 8 = 42 and runs to the card's bottom edge, so it has to be
    // clipped to the rounded corners. Restoring the painter afterwards keeps that clip off the
    // other card.
    const QRectF graphFrame = card.adjusted(9, headerHeight + 1 + 8, -9, 0);
    if (!exposed.intersects(graphFrame.toAlignedRect()))
        return;
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    painter.save();
    painter.setClipPath(shape);
    graph.paint(painter, graphFrame);
    painter.restore();
}

void PulseWidget::paintHeader(QPainter& painter, const QRegion& exposed, const QRectF& header, const QString& symbol,
    const RollingText& value, const QColor& color) const
{
    const QRectF tile = tileRect(header);
    if (exposed.intersects(tile.toAlignedRect())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.14));
        painter.drawRoundedRect(tile, 5, 5);
        const double side = Symbols::side(8.5);
        Symbols::paint(painter, symbol, QRectF(tile.center() - QPointF(side, side) / 2, QSizeF(side, side)),
            white(0.75), {QFont::Bold});
    }

    painter.setFont(Font::inter(12.5, QFont::Bold));
    painter.setPen(color);
    value.paint(painter, valueRect(header), Qt::AlignRight | Qt::AlignVCenter);
}

void PulseWidget::paintCardBack(QPainter& painter, QSizeF size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(QPointF(0, 0), size);
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, white(0.075));
    fill.setColorAt(1, white(0.035));
    painter.fillPath(shape, fill);
    // Half a point in, with the radius reduced to match, the whole 1-point stroke stays inside the
    // card.
    QPainterPath inner;
    inner.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.strokePath(inner, QPen(white(0.07), 1));
    painter.fillRect(QRectF(inset, headerHeight, size.width() - 2 * inset, 1), white(0.07));
}

void PulseWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hasBattery = battery_.hasBattery();
    const QRegion exposed = event->region();
    paintCard(painter, exposed, cardRect(0), QStringLiteral("cpu.fill"), cpuText_, green_, cpuGraph_);
    paintCard(painter, exposed, cardRect(1), hasBattery ? QStringLiteral("battery.100percent") : QStringLiteral("memorychip.fill"),
        powerText_, powerColor(power(), green_, amber_), powerGraph_);
}
