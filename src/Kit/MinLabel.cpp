/*
 * Measures and paints the caption from the same two sources, shown() for the line and font() for
 * the type, so that the size asked for matches what is drawn. The text is stored as given and
 * converted at each use.
 */
#include "Kit/MinLabel.h"

#include "Model/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

MinLabel::MinLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MinLabel::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    updateGeometry();
    update();
}

QString MinLabel::shown(const QString& text)
{
    QString line = text.toUpper();
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

// Hides QWidget::font(), so a font set on the widget does not reach the caption.
QFont MinLabel::font()
{
    QFont caption = Font::inter(11, QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return caption;
}

QSize MinLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(shown(text_)))), int(std::ceil(metrics.height()))};
}

void MinLabel::paintEvent(QPaintEvent*)
{
    const QFont caption = font();
    const QFontMetricsF metrics(caption);
    QPainter painter(this);
    painter.setFont(caption);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
    const QString line = metrics.elidedText(shown(text_), Qt::ElideRight, width());
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(0, baseline), line);
}
