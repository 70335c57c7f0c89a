/*
 * Shows a help note in a separate window under a small dot. Hovering, clicking, hiding and the
 * application-wide event filter all end in setShowing, which alone changes showing_ and the
 * popover's visibility. Hover goes through a delayed call held in work_, while the other routes
 * act at once. The dot's highlight follows lit_, which is driven by hover_ and showing_ together.
 */
#include "Settings/Controls/InfoDot.h"

#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr Curve hoverCurve = Curve::easeOut(0.15);

// A bubble with an arrow on its top edge. It takes no focus and does not activate, so the window
// the user is working in stays active.
class Popover final : public QWidget {
public:
    explicit Popover(const QString& text)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(this);
        // The extra 6 on top makes room for the arrow, which occupies the first 6.5 pixels of the
        // window.
        layout->setContentsMargins(13, 13 + 6, 13, 13);
        auto* label = new QLabel(this);
        // Keeps markup characters in the note literal.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setFixedWidth(260);
        label->setFont(SystemFont::of(12));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, SettingsPalette::primary(0.9));
        label->setPalette(palette);
        layout->addWidget(label);
        // The size must be settled before the first show, because setShowing reads width() to
        // centre the window. The label's 260 plus two margins of 13 gives 286.
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 6.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        // The arrow points up at the dot.
        QPainterPath arrow;
        const double mid = width() / 2.0;
        arrow.moveTo(mid - 7, 6.5);
        arrow.lineTo(mid, 0);
        arrow.lineTo(mid + 7, 6.5);
        arrow.closeSubpath();
        // Merging the two shapes removes the line that would otherwise run between arrow and box
        // when the outline is drawn.
        shape = shape.united(arrow);
        painter.fillPath(shape, SettingsPalette::card());
        painter.setPen(QPen(SettingsPalette::primary(0.12), 1));
        painter.drawPath(shape);
    }
};

} // namespace

InfoDot::InfoDot(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    setFixedSize(24, 24);
    setAttribute(Qt::WA_Hover);
}

// The popover has no parent to delete it, so the dot does; deleting a null pointer is harmless if
// it was never opened.
InfoDot::~InfoDot() { delete popover_; }

void InfoDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(4, 4, 16, 16);
    const double lit = lit_.value();
    QColor accent = SettingsPalette::accent();
    QColor idle = SettingsPalette::primary(0.08);
    // Blends each channel linearly, alpha included: t = 0 gives the first colour, 1 the second.
    const auto mix = [](const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
            float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(idle, accent, lit));
    painter.drawEllipse(disc);
    QFont font = SystemFont::of(10, QFont::Bold);
    font.setFamily(QStringLiteral("serif"));
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(mix(SettingsPalette::secondary(), QColor(Qt::white), lit));
    painter.drawText(disc, Qt::AlignCenter, QStringLiteral("i"));
}

void InfoDot::enterEvent(QEnterEvent*) { point(true); }
void InfoDot::leaveEvent(QEvent*) { point(false); }

// Schedules the state that matches the pointer. If a click has already produced that state, the
// delayed call finds nothing to change in setShowing.
void InfoDot::point(bool entered)
{
    hover_ = entered;
    // While the popover is still open the dot stays lit after the pointer leaves, and fades when
    // setShowing(false) runs.
    lit_.set(hover_ || showing_ ? 1.0 : 0.0, hoverCurve);
    work_ = Scheduler::shared().after(entered ? showDelay : hideDelay, [this, entered] { setShowing(entered); });
}

// Taken here, so the press does not travel on to the card, which would count as a click elsewhere.
void InfoDot::mousePressEvent(QMouseEvent* event) { event->accept(); }

void InfoDot::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the dot does nothing, so a press can be abandoned by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setShowing(!showing_);
}

void InfoDot::hideEvent(QHideEvent* event)
{
    // The pending call goes first, or it could open a popover for a dot that is no longer visible.
    work_.cancel();
    setShowing(false);
    QWidget::hideEvent(event);
}

void InfoDot::setShowing(bool on)
{
    if (on == showing_)
        return;
    showing_ = on;
    lit_.set(hover_ || showing_ ? 1.0 : 0.0, hoverCurve);
    if (on) {
        // Built on first use and kept for later openings, as the text does not change.
        if (!popover_)
            popover_ = new Popover(text_);
        // The arrow's tip is at the window's top centre, so it lands at y = 22 of the 24-pixel
        // dot, just below the disc that ends at 20.
        const QPoint below = mapToGlobal(QPoint(width() / 2, height() - 2));
        popover_->move(below.x() - popover_->width() / 2, below.y());
        popover_->show();
        // Clicks elsewhere go to other widgets, so the whole application is watched, but only
        // while the popover is open.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        if (popover_)
            popover_->hide();
    }
}

bool InfoDot::eventFilter(QObject* watched, QEvent* event)
{
    // The popover goes when the user clicks anywhere but on the dot or presses Escape.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A press on the dot is left to mouseReleaseEvent; closing here would make the release
        // open the popover again. Presses inside the popover keep it open, and objects that are
        // not widgets are passed over.
        if (widget && widget != this && widget->window() != popover_)
            setShowing(false);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        setShowing(false);
    }
    // The event is not consumed, so the click that closes the popover still reaches its target.
    return QWidget::eventFilter(watched, event);
}
