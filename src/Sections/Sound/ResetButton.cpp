/*
 * Draws a text button whose opacity is animated apart from its ability to take clicks. setShown()
 * switches the clicks at once and lets the opacity follow, so a button still fading out no longer
 * reacts.
 */
#include "Sections/Sound/ResetButton.h"

#include "Model/AppLanguage.h"
#include "Model/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

ResetButton::ResetButton(QWidget* parent) : QAbstractButton(parent)
{
    setText(L("Reset", "Сбросить"));
    setFont(Font::inter(10.5, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    // Matches the initial opacity of 0, until setShown(true) lets clicks in.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ResetButton::setShown(bool shown)
{
    shown_ = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    opacity_.set(shown ? 1.0 : 0.0);
}

QSize ResetButton::sizeHint() const
{
    // Rounded up, so that a fractional text width is not cut.
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))), 13};
}

void ResetButton::paintEvent(QPaintEvent*)
{
    const double opacity = std::clamp(opacity_.value(), 0.0, 1.0);
    if (opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dip_.apply(painter, QRectF(rect()));
    painter.setOpacity(opacity);
    painter.setFont(font());
    painter.setPen(QColor(255, 255, 255, 179));
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
}
