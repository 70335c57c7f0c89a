/*
 * Shows a time between two buttons, but does not change it by itself. A click calls the change
 * function with -15 or 15, and the owner works out the new value and returns it through
 * setMinutes, so limits are the owner's concern. The opacity is shared: the stepper paints with it
 * and both side buttons read it from their parent.
 */
#include "Sections/Calendar/TimeStepper.h"

#include "Kit/PressedLook.h"
#include "Kit/RollingText.h"
#include "Kit/Symbols.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"

#include <QAbstractButton>
#include <QPainter>

namespace {

// One side of the stepper: a symbol in a 30 × 36 frame that is clickable as a whole.
class Side final : public QAbstractButton {
public:
    Side(const QString& symbol, std::function<void()> action, QWidget* parent) : QAbstractButton(parent), symbol_(symbol)
    {
        setFixedSize(30, TimeStepper::height);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The cast is unchecked, so a Side must be created with a TimeStepper as its parent and
        // stay in it.
        painter.setOpacity(static_cast<TimeStepper*>(parentWidget())->opacity());
        dip_.apply(painter, QRectF(rect()));
        const double side = Symbols::side(9.5);
        Symbols::paint(painter, symbol_, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
            QColor::fromRgbF(1, 1, 1, 0.75f), {QFont::Black});
    }

private:
    QString symbol_;
    PressedLook dip_{this};
};

} // namespace

// Defined here because the header only declares RollingText, and the unique_ptr needs the full
// type to delete it.
TimeStepper::~TimeStepper() = default;

// The rolling text starts as text(0) to match minutes_ = 0; otherwise the early return in
// setMinutes could leave a wrong time on show.
TimeStepper::TimeStepper(const QString& label, std::function<void(int)> change, QWidget* parent)
    : QWidget(parent), label_(label), time_(std::make_unique<RollingText>(this, text(0)))
{
    setFixedHeight(height);
    minus_ = new Side(QStringLiteral("minus"), [change] { change(-15); }, this);
    plus_ = new Side(QStringLiteral("plus"), [change] { change(15); }, this);
}

// Minutes are padded to two digits: 545 gives 545 / 60 = 9 and 545 % 60 = 5, so "9:05".
QString TimeStepper::text(int minutes) { return QString::asprintf("%d:%02d", minutes / 60, minutes % 60); }

void TimeStepper::setMinutes(int minutes)
{
    // The form sets both steppers on every refresh, so an unchanged time must not start a roll.
    if (minutes == minutes_)
        return;
    minutes_ = minutes;
    // Nothing rolls while the stepper is not on screen, as when its form is being built.
    if (isVisible())
        time_->setText(text(minutes_), Motion::quick);
    else
        withoutAnimation([&] { time_->setText(text(minutes_)); });
    update();
}

void TimeStepper::setOpacity(double opacity)
{
    opacity_ = opacity;
    // Anything below 1 switches clicks off, for the buttons as well as the stepper.
    setAttribute(Qt::WA_TransparentForMouseEvents, opacity < 1);
    minus_->setAttribute(Qt::WA_TransparentForMouseEvents, opacity < 1);
    plus_->setAttribute(Qt::WA_TransparentForMouseEvents, opacity < 1);
    update();
    // The buttons are widgets of their own and draw with this opacity, so each is asked to
    // repaint.
    minus_->update();
    plus_->update();
}

// The minus button stays at the left edge, and the plus button follows the right one.
void TimeStepper::resizeEvent(QResizeEvent*) { plus_->move(width() - plus_->width(), 0); }

void TimeStepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.08f));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    // Leaves out the 30 taken by the button on each side.
    const QRectF middle(30, 0, width() - 60, height);
    const QFont caption = Font::inter(8, QFont::Bold);
    const QFont time = Font::inter(13, QFont::Bold);
    const QFontMetricsF captionMetrics(caption);
    const QFontMetricsF timeMetrics(time);
    // Centres the caption and the time as one block, with no gap between their lines.
    const double top = (height - captionMetrics.height() - timeMetrics.height()) / 2;
    painter.setFont(caption);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.4f));
    painter.drawText(QRectF(middle.left(), top, middle.width(), captionMetrics.height()), Qt::AlignCenter, label_);
    painter.setFont(time);
    painter.setPen(Qt::white);
    time_->paint(painter, QRectF(middle.left(), top + captionMetrics.height(), middle.width(), timeMetrics.height()),
        Qt::AlignCenter);
}
