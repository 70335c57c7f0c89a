/*
 * Lays out one row of a settings card: a title with an optional note on the left, an optional
 * control on the right and a thin line below unless the row is the last. The constructor builds
 * everything, and paintEvent adds only the line.
 */
#include "Settings/SettingsRow.h"

#include "Settings/Ink.h"
#include "Settings/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel* text(const QString& content, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text keeps markup in a title or note from being interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(content);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

SettingsRow::SettingsRow(const QString& title, const QString& note, bool last, QWidget* control, QWidget* parent)
    : QWidget(parent), last_(last), control_(control)
{
    setMinimumHeight(46);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 9, 16, last ? 9 : 10);
    row->setSpacing(6);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    title_ = text(title, SystemFont::of(13, QFont::Medium), Ink::primary(), this);
    title_->setMaximumWidth(textWidth);
    column->addWidget(title_);
    // An empty note creates no label, so the title is centred alone without the column's spacing.
    if (!note.isEmpty()) {
        note_ = text(note, SystemFont::of(11.5), Ink::secondary(), this);
        note_->setMaximumWidth(textWidth);
        column->addWidget(note_);
    }
    row->addLayout(column, 1);
    row->addSpacing(12);
    if (control_) {
        // The row becomes the control's parent and deletes it with itself.
        control_->setParent(this);
        row->addWidget(control_, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

void SettingsRow::paintEvent(QPaintEvent*)
{
    if (last_)
        return;
    QPainter painter(this);
    QColor line = Ink::primary(0.1 * 0.6);
    painter.fillRect(QRectF(16, height() - 1, width() - 32, 1), line);
}
