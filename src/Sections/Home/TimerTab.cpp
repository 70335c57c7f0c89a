/*
 * A text button sized to its title, whose selection shows only in the text's opacity. setTitle
 * fixes the size from frameSize, and paintEvent draws the text in the same font that was measured.
 */
#include "Sections/Home/TimerTab.h"

#include "Model/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

TimerTab::TimerTab(const QString& title, std::function<void()> action, QWidget* parent)
    : IslandButton(Motion::quick, QMarginsF(), parent)
{
    setTitle(title);
    connect(this, &QAbstractButton::clicked, this, std::move(action));
}

QFont TimerTab::font() { return Font::inter(10.5, QFont::DemiBold); }

QSizeF TimerTab::frameSize() const
{
    // Rounded up so a fractional advance is not cut: 31.2 becomes 32 before the padding.
    return {std::ceil(QFontMetricsF(font()).horizontalAdvance(text())) + 2 * padding, tabHeight};
}

void TimerTab::setTitle(const QString& title)
{
    if (title == text() && !size().isEmpty())
        return;
    setText(title);
    setFixedSize(frameSize().toSize());
    // Sent after the resize, so listeners read the new size.
    Q_EMIT frameChanged();
}

void TimerTab::setSelected(bool selected)
{
    selected_ = selected;
    opacity_.set(selected ? 1.0 : 0.55);
}

void TimerTab::paintEvent(QPaintEvent*)
{
    const QRectF box = frame();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Must precede the drawing, as it changes the painter for what follows.
    dip().apply(painter, box);
    painter.setFont(font());
    painter.setPen(QColor::fromRgbF(1, 1, 1, float(opacity_.value())));
    painter.drawText(box, Qt::AlignCenter, text());
}
