/*
 * Builds the page from two blocks: a tinted panel with the application's icon, name, version and
 * credit, and a card with two contact rows. The panel and the badge paint their own rounded
 * backgrounds and take their colours from SettingsPalette. The page reads no settings and, once
 * built, reacts to nothing.
 */
#include "Settings/Pages/AboutPage.h"

#include "Kit/SmoothCorners.h"
#include "Model/AppLanguage.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SettingsRow.h"
#include "Model/SystemFont.h"
#include "Settings/Controls/TextLabel.h"
#include "Settings/Window/SettingsPalette.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The tinted panel behind the icon, name and version.
class IdentityPanel final : public QWidget {
public:
    IdentityPanel()
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 32, 0, 32);
        column->setSpacing(10);
        auto* icon = new QLabel;
        icon->setPixmap(QApplication::windowIcon().pixmap(92, 92));
        icon->setFixedSize(92, 92);
        // QIcon may return a pixmap smaller than asked for; scaling fills the fixed 92 by 92 box
        // with it.
        icon->setScaledContents(true);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        // The labels are made without a parent; adding them to the column gives them to the panel.
        for (QLabel* label : {TextLabel::make(QStringLiteral("Quillmere"), SystemFont::of(23, QFont::Bold), SettingsPalette::primary()),
                 TextLabel::make(AboutPage::version(), SystemFont::of(12), SettingsPalette::secondary()),
                 TextLabel::make(L("Made with Qt for Linux desktops", "Сделано на Qt для рабочих столов Linux"),
                     SystemFont::of(11), SettingsPalette::tertiary())}) {
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(SmoothCorners::path(QRectF(rect()), 14), SettingsPalette::primary(0.045));
    }
};

// The "Soon" badge beside the website.
class SoonBadge final : public QLabel {
public:
    SoonBadge() : QLabel(L("Soon", "Скоро"))
    {
        setFont(SystemFont::of(10, QFont::DemiBold));
        setAlignment(Qt::AlignCenter);
        // The font has to be set before this measurement. Rounding up keeps the text from being
        // cut: an advance of 24.3 gives 38.3 with the padding, so the badge is 39 wide.
        setFixedSize(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()) + 14)), 18);
        TextLabel::tint(this, SettingsPalette::secondary());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // This painter must be gone before QLabel::paintEvent opens its own, as a widget can
            // have one active painter at a time. The inner block ends it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(SettingsPalette::primary(0.08));
            // A radius of 9 is half the fixed height of 18, which makes the ends full half
            // circles.
            painter.drawRoundedRect(QRectF(rect()), 9, 9);
        }
        // Comes last so that the text lies over the background.
        QLabel::paintEvent(event);
    }
};

} // namespace

QString AboutPage::version()
{
    // The number is whatever the application set as its version, so that must happen before this
    // is called.
    return L("Version", "Версия") + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(22);
    column->addWidget(new IdentityPanel);

    auto* contacts = new SettingsCard(L("Contacts", "Контакты"));
    // The maker has no messenger account or website to give yet, so both rows say "Soon".
    QLabel* soon = TextLabel::make(L("Soon", "Скоро"), SystemFont::of(12), SettingsPalette::secondary());
    contacts->addRow(new SettingsRow(QStringLiteral("Telegram"), QString(), false, soon));
    contacts->addRow(new SettingsRow(L("Website", "Сайт"), QString(), true, new SoonBadge));
    column->addWidget(contacts);
}
