/*
 * Draws a tab's title and keeps the widget's fixed size at the title's width plus padding, up to a
 * cap. A new title or cap resizes the tab and emits frameChanged; selection changes only the
 * opacity of the text.
 */
#include "Sections/Home/Widgets/TimerTab.h"

#include "Model/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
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
    // Rounded up so that the title fits: 40.3 wide gives 41 + 2 * 8 = 57.
    const double natural = std::ceil(QFontMetricsF(font()).horizontalAdvance(text())) + 2 * padding;
    return {std::min(natural, maxWidth_), tabHeight};
}

void TimerTab::setMaxWidth(double width)
{
    // A cap below the two paddings would leave the text a negative width.
    width = std::max(width, 2 * padding);
    if (width == maxWidth_)
        return;
    maxWidth_ = width;
    setFixedSize(frameSize().toSize());
    Q_EMIT frameChanged();
}

void TimerTab::setTitle(const QString& title)
{
    // TimerWidget::refresh passes the title on every change, so an equal one must not resize the
    // tab again.
    if (title == text() && !size().isEmpty())
        return;
    setText(title);
    setFixedSize(frameSize().toSize());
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
    dip().apply(painter, box);
    painter.setFont(font());
    // The selection's spring overshoots; the pen stays a valid colour.
    painter.setPen(QColor::fromRgbF(1, 1, 1, float(std::clamp(opacity_.value(), 0.0, 1.0))));
    const QString shown = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, box.width() - 2 * padding + 1);
    painter.drawText(box, Qt::AlignCenter, shown);
}
