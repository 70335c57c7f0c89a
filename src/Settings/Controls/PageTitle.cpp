/*
 * Builds a page's heading once, in the constructor: a row with the title and possibly a badge,
 * above a wrapping subtitle. The texts come from SettingsPages for the given page and the colours
 * from the palette at that moment.
 */
#include "Settings/Controls/PageTitle.h"

#include "Settings/Controls/BetaBadge.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PageTitle::PageTitle(SettingsPage page, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(5);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    title_ = new QLabel(this);
    // Plain text keeps characters such as < from being taken as markup.
    title_->setTextFormat(Qt::PlainText);
    title_->setText(SettingsPages::title(page));
    QFont font = SystemFont::of(24, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    title_->setFont(font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, SettingsPalette::primary());
    title_->setPalette(palette);
    line->addWidget(title_);
    if (page == SettingsPage::notifications)
        line->addWidget(new BetaBadge(false, this), 0, Qt::AlignVCenter);
    // Takes up the spare width, so the badge stays next to the title.
    line->addStretch(1);
    column->addLayout(line);

    auto* subtitle = new QLabel(this);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setText(SettingsPages::subtitle(page));
    subtitle->setWordWrap(true);
    subtitle->setFont(SystemFont::of(12.5));
    // Reuses the local palette; the title already has its own copy and keeps its colour.
    palette.setColor(QPalette::WindowText, SettingsPalette::secondary());
    subtitle->setPalette(palette);
    column->addWidget(subtitle);
}
