/*
 * Makes plain-text labels and colours them through their palette.
 */
#include "Settings/Controls/TextLabel.h"

#include <QLabel>

QLabel* TextLabel::make(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    tint(label, color);
    return label;
}

void TextLabel::tint(QLabel* label, const QColor& color)
{
    // Starts from the label's own palette, so its other colours stay.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
