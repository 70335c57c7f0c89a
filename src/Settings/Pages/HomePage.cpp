/*
 * Builds the cards of the Home section from top to bottom. A control writes the user's input
 * straight into the settings, and a function given to follow() puts the stored value back into the
 * control after a change. Work beyond storing a value, such as fetching the weather, editing
 * widgets or choosing shortcuts, goes through actions copied from the page actions. Since follow()
 * runs its function at once, the controls that function uses have to exist before the call.
 */
#include "Settings/Pages/HomePage.h"

#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Settings/Controls/MinuteStepper.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SwitchRow.h"
#include "Model/SystemFont.h"
#include "Settings/Pages/PageActions.h"
#include "Settings/Window/SettingsPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The rounded text field of the weather city.
QLineEdit* cityField()
{
    auto* field = new QLineEdit;
    field->setFixedWidth(220);
    field->setPlaceholderText(L("For example, Kyiv", "Например, Киев"));
    field->setFont(SystemFont::of(12.5));
    // The colour is written into the style sheet as plain numbers, so the field keeps the edge it
    // was built with. Red, green and blue go in as whole numbers, the opacity as a fraction.
    const QColor edge = SettingsPalette::primary(0.18);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgba(%1,%2,%3,%4); border-radius: 6px; "
                                        "padding: 3px 6px; background: transparent; }")
                             .arg(edge.red())
                             .arg(edge.green())
                             .arg(edge.blue())
                             .arg(edge.alphaF()));
    return field;
}

} // namespace

HomePage::HomePage(Config& config, const PageActions& actions, QWidget* parent) : PageColumn(config, parent)
{
    Config* settings = &config;

    auto* widgets = new SettingsCard(L("Widgets", "Виджеты"));
    const std::vector<Widget> every = allCases<Widget>();
    // One switch for each widget, in the order allCases() gives. Comparing with the last element
    // marks the closing row: of three widgets, only the third passes true. With an empty list the
    // body never runs, so back() is not called on nothing.
    for (Widget widget : every) {
        // The widget is captured by value because the loop variable is gone when the switch is
        // used. The inner lambda captures by reference, so it has to run before the setter
        // returns; it stores the value inside the animation so that what follows from the change
        // can move with it.
        auto* row = new SwitchRow(
            title(widget), note(widget), widget == every.back(), [settings, widget] { return settings->isOn(widget); },
            [settings, widget](bool on) { withAnimation(Motion::pane, [&] { settings->set(widget, on); }); });
        follow([row] { row->refresh(); });
        widgets->addRow(row);
    }
    add(widgets);

    auto* player = new SettingsCard(L("Player", "Плеер"));
    player->addRow(toggle(L("Large player when it is the only widget", "Большой плеер, когда он один"),
        L("If the media player is the only widget on Home, it is shown large, with the progress bar, as in the Music "
          "section. Turn this off to keep it small.",
            "Если плеер — единственный виджет на главной, он показывается крупно, с полосой прогресса, как в разделе "
            "«Музыка». Выключите, чтобы оставить его маленьким."),
        true, &Config::homeBigPlayer, &Config::setHomeBigPlayer));
    add(player);

    auto* weather = new SettingsCard(L("Weather", "Погода"));
    weather->addRow(toggle(L("Use my location", "По моему местоположению"),
        L("With no city named, the weather is for where this computer is, as the desktop's location service tells it.",
            "Если город не указан, погода показывается для места, где находится этот компьютер, по данным службы "
            "местоположения рабочего стола."),
        false, &Config::weatherAuto, &Config::setWeatherAuto));
    whenChanged(Config::Key::weatherAuto, actions.refreshWeather);
    QLineEdit* city = cityField();
    // textEdited comes only from the user's typing and not from setText(), so the refresh below
    // cannot write back into the settings. Each keystroke is stored, but the forecast is asked for
    // here only on Return.
    connect(city, &QLineEdit::textEdited, this, [settings](const QString& text) { settings->setWeatherCity(text); });
    connect(city, &QLineEdit::returnPressed, this, [refresh = actions.refreshWeather] { refresh(); });
    // Typing changes the setting, which brings this function back while the user is still in the
    // field. After "Ky" is typed and stored, both texts are equal and the field is left alone; an
    // unconditional setText() would throw the cursor to the end during an edit in the middle of
    // the name.
    follow([settings, city] {
        if (city->text() != settings->weatherCity())
            city->setText(settings->weatherCity());
    });
    // Only the city's name leaves the computer, so the note names it as the one exception.
    weather->addRow(new SettingsRow(L("City", "Город"),
        L("The Weather widget shows this city. The forecast comes from Open-Meteo; only the city's name is sent.",
            "Виджет «Погода» показывает этот город. Прогноз приходит от Open-Meteo; отправляется только название "
            "города."),
        true, city));
    add(weather);

    auto* order = new SettingsCard(L("Order", "Порядок"));
    auto* edit = new PlateButton(L("Edit widgets", "Изменить разделы"));
    // Inside the lambda, edit is the copied action and hides the button of the same name.
    connect(edit, &QAbstractButton::clicked, this, [edit = actions.editWidgets] { edit(); });
    order->addRow(new SettingsRow(
        L("Reorder and add widgets right in the island", "Меняйте порядок и добавляйте виджеты прямо в острове"),
        L("Right-click the island and choose “Edit widgets”.",
            "Нажмите на остров правой кнопкой и выберите «Изменить разделы»."),
        true, edit));
    add(order);

    auto* shortcuts = new SettingsCard(L("Shortcuts", "Ярлыки"));
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    auto* clear = new PlateButton(L("Clear", "Очистить"), false, buttons);
    auto* choose = new PlateButton(L("Add…", "Добавить…"), false, buttons);
    buttonRow->addWidget(clear);
    buttonRow->addWidget(choose);
    connect(clear, &QAbstractButton::clicked, this, [settings] { settings->setShortcuts({}); });
    connect(choose, &QAbstractButton::clicked, this, [choose = actions.chooseShortcuts] { choose(); });
    // Starts with an empty title because the title carries a count; follow() fills it in before
    // the row is added to the card.
    auto* apps = new SettingsRow(QString(), QString(), true, buttons);
    // Three stored applications give a title ending in ": 3" and an enabled Clear button. Clearing
    // stores an empty list, after which the title ends in ": 0" and the button is disabled.
    follow([settings, apps, clear] {
        apps->titleLabel()->setText(L("Apps on the Shortcuts widget", "Приложения на виджете «Ярлыки»")
            + QStringLiteral(": ") + QString::number(settings->shortcuts().size()));
        clear->setEnabled(!settings->shortcuts().isEmpty());
    });
    shortcuts->addRow(apps);
    add(shortcuts);

    auto* timer = new SettingsCard(L("Focus timer", "Таймер фокуса"));
    auto* focus = new MinuteStepper(1, 120);
    auto* rest = new MinuteStepper(1, 60);
    connect(focus, &MinuteStepper::stepped, this, [settings](int minutes) { settings->setFocusMinutes(minutes); });
    connect(rest, &MinuteStepper::stepped, this, [settings](int minutes) { settings->setBreakMinutes(minutes); });
    // Both steppers are set from the settings on a change of either, so a length altered
    // elsewhere, for example by a reset, shows here as well.
    follow([settings, focus, rest] {
        focus->setValue(settings->focusMinutes());
        rest->setValue(settings->breakMinutes());
    });
    // Both lengths share one action, which gets no argument and has to find out the current length
    // itself. The steppers are refreshed before it runs, as the page's own connection to the
    // change signal is the older one.
    whenChanged(Config::Key::focusMinutes, actions.timerLengthsChanged);
    whenChanged(Config::Key::breakMinutes, actions.timerLengthsChanged);
    timer->addRow(new SettingsRow(L("Focus", "Фокус"), QString(), false, focus));
    timer->addRow(new SettingsRow(L("Break", "Перерыв"), QString(), false, rest));
    timer->addRow(toggle(L("Sound when a period ends", "Звук по окончании периода"), QString(), true,
        &Config::timerSound, &Config::setTimerSound));
    add(timer);
}
