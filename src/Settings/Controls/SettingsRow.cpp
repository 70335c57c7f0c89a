#include "Settings/Controls/SettingsRow.h"

#include "Model/SystemFont.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SettingsRow::SettingsRow(const QString& title, const QString& note, bool last, QWidget* control, QWidget* parent)
    : QWidget(parent), last_(last), control_(control)
{
    setMinimumHeight(46);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 9, 16, last ? 9 : 10);
    row->setSpacing(6);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    title_ = TextLabel::make(title, SystemFont::of(13, QFont::Medium), SettingsPalette::primary(), this);
    title_->setWordWrap(true);
    title_->setMaximumWidth(textWidth);
    column->addWidget(title_);
    if (!note.isEmpty()) {
        note_ = TextLabel::make(note, SystemFont::of(11.5), SettingsPalette::secondary(), this);
        note_->setWordWrap(true);
        note_->setMaximumWidth(textWidth);
        column->addWidget(note_);
    }
    row->addLayout(column, 1);
    // Flexible space of at least 12 takes what the text column, at its widest, leaves over;
    // without it the layout would share that out round the column and centre the text.
    row->addSpacing(12);
    row->addStretch(0);
    if (control_) {
        control_->setParent(this);
        row->addWidget(control_, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

void SettingsRow::paintEvent(QPaintEvent*)
{
    if (last_)
        return;
    QPainter painter(this);
    QColor line = SettingsPalette::primary(0.1 * 0.6);
    painter.fillRect(QRectF(16, height() - 1, width() - 32, 1), line);
}
