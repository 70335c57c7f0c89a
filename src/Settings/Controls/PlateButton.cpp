/*
 * Paints a push button by hand and moves it with two animated values. Pointer enter and leave set
 * the target of hover_, the button's pressed and released signals that of press_, and paintEvent()
 * reads both for the fill and the scale. Clicks, focus and keys stay with QPushButton; hitButton()
 * only narrows where the mouse counts.
 */
#include "Settings/Controls/PlateButton.h"

#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr Curve hoverCurve = Curve::easeOut(0.14);
constexpr Curve pressCurve = Curve::spring(0.22, 0.7);

} // namespace

PlateButton::PlateButton(const QString& text, bool prominent, QWidget* parent)
    : QPushButton(text, parent), prominent_(prominent)
{
    setFont(SystemFont::of(12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Driven by the signals, not by mouse events, so a press with the space bar shrinks the plate
    // too.
    connect(this, &QPushButton::pressed, this, [this] { press_.set(1.0, pressCurve); });
    connect(this, &QPushButton::released, this, [this] { press_.set(0.0, pressCurve); });
}

QSize PlateButton::sizeHint() const
{
    // 13 on each side of the label, rounded up so the text is not cut: 50.2 wide gives 77.
    const double text = QFontMetricsF(font()).horizontalAdvance(this->text());
    return {int(std::ceil(text + 26)), 28};
}

void PlateButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.4);
    const QRectF box = QRectF(rect());
    const double s = scale();
    // Scales about the centre; without the two translations the plate would shrink towards its top
    // left corner.
    painter.translate(box.center());
    painter.scale(s, s);
    painter.translate(-box.center());
    QPainterPath plate;
    plate.addRoundedRect(box, box.height() / 2, box.height() / 2);
    const double hover = hover_.value();
    QColor fill;
    if (prominent_) {
        fill = SettingsPalette::accent();
        fill.setAlphaF(float(1 - 0.14 * hover));
    } else {
        fill = SettingsPalette::primary(0.08 + 0.06 * hover);
    }
    painter.fillPath(plate, fill);
    if (!prominent_) {
        QPainterPath inner;
        // Inset by half the pen's width, so the 1-wide edge stays inside the widget.
        inner.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2 - 0.5, box.height() / 2 - 0.5);
        painter.setPen(QPen(SettingsPalette::primary(0.06), 1));
        painter.drawPath(inner);
    }
    painter.setPen(prominent_ ? QColor(Qt::white) : SettingsPalette::primary());
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
}

void PlateButton::enterEvent(QEnterEvent* event)
{
    hover_.set(1.0, hoverCurve);
    QPushButton::enterEvent(event);
}

void PlateButton::leaveEvent(QEvent* event)
{
    hover_.set(0.0, hoverCurve);
    QPushButton::leaveEvent(event);
}

bool PlateButton::hitButton(const QPoint& pos) const
{
    // Tested at full size, so the shrinking plate does not slip from under a pointer at its edge.
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return plate.contains(pos);
}
