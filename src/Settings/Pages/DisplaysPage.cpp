/*
 * Lets the user choose which screens show an island and how large the marker is on screens without
 * a notch. showScreens() builds one card per attached screen from ScreenInfo and the hidden names
 * in Config; a click changes that set, and the change signal leads back to showScreens(). The
 * marker's controls follow Config separately, without rebuilding anything.
 */
#include "Settings/Pages/DisplaysPage.h"

#include "Model/AppLanguage.h"
#include "Platform/ScreenInfo.h"
#include "Settings/Controls/DisplayCard.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SettingsSlider.h"
#include "Settings/Controls/SliderControl.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

class Divider final : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Starts 12 in and is 24 shorter than the widget, so both ends keep the same inset.
        QPainter(this).fillRect(QRectF(12, 0, width() - 24, 1), SettingsPalette::primary(0.06));
    }
};

// A slider over a marker size with its whole value beside it.
QWidget* markerControl(Config* config, double low, double high, const double& (Config::*get)() const,
    void (Config::*set)(const double&), PageColumn& page)
{
    // The getter and setter arrive as member pointers, so one function serves both width and
    // height. Dragging writes through set, and the callback given to the page reads the value back
    // through get.
    auto* control = new SliderControl(low, high, 200, 34);
    SettingsSlider* slider = control->slider();
    QLabel* value = control->value();
    QObject::connect(slider, &SettingsSlider::moved, control, [config, set](double v) { (config->*set)(v); });
    page.follow([config, get, slider, value, control] {
        const double current = (config->*get)();
        slider->setRealValue(current);
        // Rounded for the text alone: a stored 34.6 reads 35 and the slider still stands at 34.6.
        value->setText(QString::number(static_cast<long long>(std::round(current))));
        control->setEnabled(config->showMarker());
    });
    return control;
}

} // namespace

QString DisplaysPage::summary(const QStringList& attached, const QSet<QString>& hidden)
{
    // Counts over the attached names, so a hidden screen that is unplugged does not matter: with A
    // and B attached and B and C hidden, the result is 1 of 2.
    qsizetype on = 0;
    for (const QString& name : attached)
        on += hidden.contains(name) ? 0 : 1;
    return L("Turned on", "Включено на дисплеях") + QStringLiteral(": ") + QString::number(on) + QLatin1Char(' ')
        + L("of", "из") + QLatin1Char(' ') + QString::number(attached.size());
}

DisplaysPage::DisplaysPage(Config& config, ScreenInfo& screens, QWidget* parent)
    : PageColumn(config, parent), screens_(screens)
{
    Config* settings = &config;
    auto* show = new SettingsCard(L("Show Quillmere on", "Показывать Quillmere на"));
    // showScreens() uses cards_, cardRow_, all_ and summary_, so all four must exist before its
    // first call below.
    cards_ = new QWidget;
    cardRow_ = new QHBoxLayout(cards_);
    cardRow_->setContentsMargins(12, 12, 12, 12);
    cardRow_->setSpacing(12);
    show->addRow(cards_);
    show->addRow(new Divider);
    all_ = new PlateButton(L("All displays", "Все дисплеи"));
    // Empties the whole set, including names of screens that are not attached now.
    connect(all_, &QAbstractButton::clicked, this, [settings] { settings->setHiddenDisplays({}); });
    summary_ = new SettingsRow(QString(), QString(), true, all_);
    show->addRow(summary_);
    add(show);
    // The cards are built again only when what they show changes, not on every setting (the
    // marker sliders write continuously while dragged).
    showScreens();
    connect(&config, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::hiddenDisplays)
            showScreens();
    });
    // Plugging or unplugging a screen changes both the cards and the total in the summary.
    connect(&screens_, &ScreenInfo::changed, this, &DisplaysPage::showScreens);

    auto* marker = new SettingsCard(L("Screens without a notch", "Экраны без выреза"));
    marker->addRow(toggle(L("Show the marker", "Показывать маркер"),
        L("A small dark tab at the top of the screen that shows where the island is.",
            "Небольшой тёмный язычок у верхнего края экрана: он показывает, где остров."),
        false, &Config::showMarker, &Config::setShowMarker));
    marker->addRow(new SettingsRow(L("Width", "Ширина"), QString(), false,
        markerControl(settings, 90, 260, &Config::markerWidth, &Config::setMarkerWidth, *this)));
    marker->addRow(new SettingsRow(L("Height", "Высота"), QString(), true,
        markerControl(settings, 5, 22, &Config::markerHeight, &Config::setMarkerHeight, *this)));
    add(marker);
}

void DisplaysPage::showScreens()
{
    Config* settings = &config();
    QStringList names;
    for (const ScreenDisplay& display : screens_.displays())
        names << display.name;
    summary_->titleLabel()->setText(summary(names, settings->hiddenDisplays()));
    all_->setEnabled(!settings->hiddenDisplays().isEmpty());
    // The clicked card may be the one that asked for this: it goes once its click is over.
    while (QLayoutItem* item = cardRow_->takeAt(0)) {
        // The stretch at the end of the row is an item without a widget. A card is hidden at once
        // because deleteLater() leaves it alive until control returns to the event loop.
        if (QWidget* card = item->widget()) {
            card->hide();
            card->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it does not delete the card.
        delete item;
    }
    for (const ScreenDisplay& display : screens_.displays()) {
        auto* card = new DisplayCard(display, !settings->hiddenDisplays().contains(display.name), cards_);
        // The name is copied because display ends with the loop. Names are the key, so two screens
        // with the same name are switched together.
        connect(card, &QAbstractButton::clicked, this, [settings, name = display.name] {
            QSet<QString> hidden = settings->hiddenDisplays();
            // remove() tells whether the name was there, which makes this a switch: with B hidden,
            // clicking B leaves none and clicking A leaves A and B.
            if (!hidden.remove(name))
                hidden.insert(name);
            settings->setHiddenDisplays(hidden);
        });
        cardRow_->addWidget(card);
    }
    // Takes up the spare width so the cards stay together at the start. The loop above removes the
    // old stretch too, so they do not pile up.
    cardRow_->addStretch(1);
}
