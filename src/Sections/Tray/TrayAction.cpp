/*
 * Paints a capsule button with its glyph and title centred as one group, and runs its callback on
 * a click. The title is fitted to the current width at each paint, so a resize needs no stored
 * text.
 */
#include "Sections/Tray/TrayAction.h"

#include "Kit/Sign.h"
#include "Sections/Tray/DropAction.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

TrayAction::TrayAction(const QString& title, Glyph glyph, bool main, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), main_(main)
{
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

bool TrayAction::hitButton(const QPoint& pos) const
{
    // Clicks count only inside the rounded shape, so the corners of the widget's rectangle don't
    // react.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(QPointF(pos));
}

void TrayAction::paintEvent(QPaintEvent*)
{
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip_.apply(painter, box);
    if (!isEnabled())
        painter.setOpacity(DropAction::dimmed);
    painter.setPen(Qt::NoPen);
    painter.setBrush(main_ ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.2f));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor ink = main_ ? QColor::fromRgbF(0.07f, 0.07f, 0.07f) : QColor(Qt::white);
    const FittedTitle shown = title();
    // 22 is the glyph's 15 and a gap of 7. A title 60 wide makes a group of 82, which starts at 34
    // in a capsule 150 wide.
    const double width = 22 + QFontMetricsF(shown.font).horizontalAdvance(shown.text);
    const double left = box.center().x() - width / 2;
    Sign::paint(painter, glyph_, 15, QRectF(left, box.center().y() - 7.5, 15, 15), ink);
    painter.setFont(shown.font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + 22, box.top(), width - 22 + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, shown.text);
}

// Leaves out the glyph with its gap and 10 more for the ends: a capsule 150 wide gives the title
// 118.
FittedTitle TrayAction::title() const { return FittedTitle::of(text(), width() - 22 - 10); }
