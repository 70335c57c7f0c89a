/*
 * Lays out the settings for the island's look in three cards: style with glass and speed, extra
 * size, and menu style. Controls write straight to Config when used, and callbacks registered with
 * follow() read Config back into the controls, so a control's shown state comes from the stored
 * setting and not from the click. The small widgets at the top arrange the choice cards and draw
 * the line between rows.
 */
#include "Settings/Pages/AppearancePage.h"

#include "Model/AppLanguage.h"
#include "Settings/Controls/ChoiceCard.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SegmentedPicker.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SettingsSlider.h"
#include "Settings/Controls/SizeRow.h"
#include "Settings/Controls/SliderControl.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Stage/StylePreviews.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

// A row of choice cards, 12 apart, inset 12. Where a title needs two lines at the row's width,
// every card of the row takes two, so that their pictures stay level.
class CardRow final : public QWidget {
public:
    explicit CardRow(const QList<ChoiceCard*>& cards) : cards_(cards)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(12);
        // Equal stretch gives the cards equal shares of the row, whatever their titles' lengths.
        for (ChoiceCard* card : cards)
            layout->addWidget(card, 1);
    }

protected:
    // The layout has given the cards their widths by now.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Two passes, because the largest need must be known before any card is set: cards needing
        // 1, 2 and 1 lines all get 2.
        int lines = 1;
        for (const ChoiceCard* card : cards_)
            lines = std::max(lines, card->linesFor(card->width()));
        for (ChoiceCard* card : cards_)
            card->setLines(lines);
    }

private:
    QList<ChoiceCard*> cards_;
};

// A hairline across a card, inset 12.
class Divider final : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // At a width of 400 the line is 376 long and runs from 12 to 388.
        QPainter(this).fillRect(QRectF(12, 0, width() - 24, 1), SettingsPalette::primary(0.06));
    }
};

} // namespace

QString AppearancePage::percent(double level)
{
    // Rounded, not cut: 0.29 * 100 is slightly under 29 in a double and would otherwise read
    // "28%".
    return QString::number(static_cast<long long>(std::round(level * 100))) + QLatin1Char('%');
}

AppearancePage::AppearancePage(Config& config, QWidget* parent) : PageColumn(config, parent)
{
    // The callbacks below copy this pointer, so the Config has to outlive the page.
    Config* settings = &config;

    auto* style = new SettingsCard(L("Island style", "Стиль острова"));
    QList<ChoiceCard*> styles;
    for (NotchStyle one : allCases<NotchStyle>()) {
        const bool glass = one == NotchStyle::glass;
        // The picture reads the glass level each time it is painted, not when the card is made.
        // That is why the callback below also calls update(): the level can change while the
        // selection stays the same.
        auto* card = new ChoiceCard(title(one), 118, [settings, glass](QPainter& painter, const QRectF& box) {
            StylePreviews::island(painter, box, glass, settings->usedGlassLevel());
        });
        // A click just stores the style. Each card then compares the stored style with its own,
        // which leaves one card selected without the cards knowing of each other.
        connect(card, &QAbstractButton::clicked, this, [settings, one] { settings->setStyle(one); });
        follow([settings, card, one] {
            card->setSelected(settings->style() == one);
            card->update();
        });
        styles.append(card);
    }
    style->addRow(new CardRow(styles));
    style->addRow(new Divider);

    auto* glassControl = new SliderControl(0, 1, 220, 38);
    SettingsSlider* level = glassControl->slider();
    QLabel* levelText = glassControl->value();
    connect(level, &SettingsSlider::moved, this, [settings](double value) { settings->setGlassLevel(value); });
    // The slider stands at the stored level, while the text gives the level in use, the same one
    // the previews are painted with. The two may differ. In the classic style the whole control is
    // disabled.
    follow([settings, level, levelText, glassControl] {
        level->setRealValue(settings->glassLevel());
        levelText->setText(percent(settings->usedGlassLevel()));
        glassControl->setEnabled(settings->style() != NotchStyle::classic);
    });
    style->addRow(new SettingsRow(L("Glass level", "Уровень стекла"), QString(), false, glassControl));
    style->addRow(toggle(L("System glass", "Системное стекло"),
        L("On a system that has its own glass, the island is made of it: what is behind bends and blurs at the edges. "
          "Elsewhere the desktop is blurred. Open the island again to see the change.",
            "В системе, где есть собственное стекло, остров сделан из него: фон преломляется и размывается по краям. В "
            "остальных фон размывается. Откройте остров заново, чтобы увидеть изменение."),
        false, &Config::liquidGlass, &Config::setLiquidGlass));

    QStringList speeds;
    for (MotionSpeed one : allCases<MotionSpeed>())
        speeds << title(one);
    auto* speed = new SegmentedPicker(speeds, 360);
    // A segment's index is the speed's position in allCases. The callback below goes back by the
    // enumerator's number, so the enumerators must count from 0 in that same order.
    connect(speed, &SegmentedPicker::picked, this,
        [settings](int index) { settings->setSpeed(allCases<MotionSpeed>().at(std::size_t(index))); });
    follow([settings, speed] { speed->setChosen(int(settings->speed())); });
    // The flag before the control is true on the last row of each card built here.
    style->addRow(new SettingsRow(L("Animation speed", "Скорость анимации"),
        L("How fast the island opens and closes.", "Как быстро остров открывается и закрывается."), true, speed));
    add(style);

    auto* size = new SettingsCard(L("Island size", "Размер острова"),
        L("Extra room around what the open island shows.", "Дополнительное место вокруг содержимого открытого острова."));
    auto* width = new SizeRow(
        L("Width", "Ширина"), 40, [settings] { return settings->extraWidth(); },
        [settings](double value) { settings->setExtraWidth(value); });
    auto* height = new SizeRow(
        L("Height", "Высота"), 30, [settings] { return settings->extraHeight(); },
        [settings](double value) { settings->setExtraHeight(value); });
    auto* restore = new PlateButton(L("Restore defaults", "Восстановить по умолчанию"));
    // Zero extra room is the standard size. The button is enabled while either value differs from
    // it, so 0 and 12 enable it and 0 and 0 do not.
    connect(restore, &QAbstractButton::clicked, this, [settings] {
        settings->setExtraWidth(0);
        settings->setExtraHeight(0);
    });
    // One callback serves the whole card, since the button depends on both sizes.
    follow([settings, width, height, restore] {
        width->refresh();
        height->refresh();
        restore->setEnabled(settings->extraWidth() != 0 || settings->extraHeight() != 0);
    });
    size->addRow(width);
    size->addRow(height);
    size->addRow(
        new SettingsRow(L("Back to the standard size", "Вернуть стандартный размер"), QString(), true, restore));
    add(size);

    auto* menu = new SettingsCard(L("Menu style", "Стиль меню"));
    QList<ChoiceCard*> menus;
    // Unlike the island's pictures, these depend on nothing but their own style, so a changed
    // setting needs no repaint here, just a new selection.
    for (MenuStyle one : allCases<MenuStyle>()) {
        auto* card = new ChoiceCard(
            title(one), 92, [one](QPainter& painter, const QRectF& box) { StylePreviews::menu(painter, box, one); });
        connect(card, &QAbstractButton::clicked, this, [settings, one] { settings->setMenuStyle(one); });
        follow([settings, card, one] { card->setSelected(settings->menuStyle() == one); });
        menus.append(card);
    }
    menu->addRow(new CardRow(menus));
    add(menu);
}
