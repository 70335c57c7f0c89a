/*
 * Builds the privacy banner and the cards for the notice switch, access, muted applications and
 * display time. Most controls follow the settings, but the access row follows the inbox, which
 * reports changes of its state by a signal of its own. The duration picker works with segment
 * numbers, and the table of durations translates between these and the stored seconds in both
 * directions. When the page is first shown, it asks the inbox to probe.
 */
#include "Settings/Pages/NotificationsPage.h"

#include "Model/AppLanguage.h"
#include "Services/Inbox.h"
#include "Settings/Controls/ButtonNote.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/PrivacyBanner.h"
#include "Settings/Controls/SegmentedPicker.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/StatusLabel.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Pages/PageActions.h"

#include <QHBoxLayout>

// Searches the table from the front and returns the index of the match: 10 seconds gives segment
// 2, while 5 seconds matches nothing and gives no segment.
std::optional<int> NotificationsPage::segmentOf(int seconds)
{
    for (int i = 0; i < int(std::size(durations)); ++i)
        if (durations[i] == seconds)
            return i;
    return std::nullopt;
}

// The actions are kept by reference here because showEvent() needs one after the constructor is
// done, so the object passed in has to outlive the page. The inbox is used by reference as well.
NotificationsPage::NotificationsPage(Config& config, Inbox& inbox, const PageActions& actions, QWidget* parent)
    : PageColumn(config, parent), actions_(actions)
{
    Config* settings = &config;
    add(new PrivacyBanner(
        L("Your notifications stay on your computer", "Ваши уведомления остаются на вашем компьютере"),
        L("Quillmere reads new notifications as they pass on this computer's session bus and keeps the latest in a "
          "file only you can read. Nothing is uploaded or sent to any server.",
            "Quillmere читает новые уведомления, когда они проходят по сеансовой шине этого компьютера, и хранит "
            "последние в файле, доступном только вам. Ничего не загружается и не отправляется ни на какой сервер."),
        {.tile = 38, .radius = 10, .symbol = 18, .title = 13.5, .padding = 13}));

    auto* notices = new SettingsCard(L("Notifications", "Уведомления"));
    notices->addRow(toggle(L("Show notifications in the island", "Показывать уведомления в острове"),
        L("The sender, the text and the app's icon appear under the closed island. A notification of the app you are "
          "in is not repeated.",
            "Отправитель, текст и значок приложения появляются под закрытым островом. Уведомление приложения, в "
            "котором вы сейчас, не повторяется."),
        false, &Config::liveMessages, &Config::setLiveMessages));
    whenChanged(Config::Key::liveMessages, actions.applyInbox);
    auto* example = new PlateButton(L("Show an example", "Показать пример"));
    connect(example, &QAbstractButton::clicked, this, [show = actions.showExampleNotice] { show(); });
    notices->addRow(new SettingsRow(L("Preview", "Предпросмотр"), QString(), true, example));
    add(notices);

    auto* access = new SettingsCard(L("Access", "Доступ"));
    auto* state = new QWidget;
    auto* stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(0, 0, 0, 0);
    auto* allowed = new StatusLabel(false, state);
    auto* open = new PlateButton(L("Open Settings", "Открыть настройки"), true, state);
    ButtonNote::attach(open, ButtonNote::notifications());
    stateRow->addWidget(allowed);
    stateRow->addWidget(open);
    // Shows exactly one of the two controls: the status label when the inbox is allowed, the
    // button when it is not.
    auto showAccess = [&inbox, allowed, open] {
        allowed->setVisible(inbox.allowed());
        open->setVisible(!inbox.allowed());
    };
    // Called once by hand because the signal reports only later changes; without this call, both
    // controls would be visible at first.
    showAccess();
    connect(&inbox, &Inbox::allowedChanged, this, showAccess);
    access->addRow(new SettingsRow(L("Reading notifications", "Чтение уведомлений"),
        L("Linux keeps no list of delivered notifications: Quillmere reads them as they are sent, while the switch "
          "above is on, and needs no permission for it. If none arrive, turn the switch above off and on.",
            "Linux не хранит список доставленных уведомлений: Quillmere читает их в момент отправки, пока включён "
            "переключатель выше, и разрешение для этого не нужно. Если они не приходят, выключите и включите "
            "переключатель выше."),
        true, state));
    add(access);

    auto* apps = new SettingsCard(L("Apps", "Приложения"));
    QList<std::pair<QString, QString>> switches;
    for (const Inbox::Source& source : Inbox::sources())
        switches.append({source.id, source.name});
    // A closing entry with an id of its own for the applications the inbox does not list. It is
    // added after the loop, so it is also the last row.
    switches.append({QStringLiteral("others"), L("All other apps", "Все остальные приложения")});
    for (qsizetype i = 0; i < switches.size(); ++i) {
        const QString id = switches[i].first;
        // The switch shows the opposite of what is stored: the settings hold the muted
        // applications, so on means the id is absent from the set. An application nobody has
        // touched is therefore on.
        auto* row = new SwitchRow(
            switches[i].second, QString(), i + 1 == switches.size(),
            [settings, id] { return !settings->mutedApps().contains(id); },
            [settings, id](bool on) {
                // Works on a copy of the set, read afresh at each click so that mutes made by the
                // other rows are kept, and stores it whole. Removing an id that is absent or
                // inserting one already present leaves the set as it is.
                QSet<QString> muted = settings->mutedApps();
                if (on)
                    muted.remove(id);
                else
                    muted.insert(id);
                settings->setMutedApps(muted);
            });
        follow([row] { row->refresh(); });
        apps->addRow(row);
    }
    add(apps);

    auto* timing = new SettingsCard(L("When a notification arrives", "При получении уведомления"));
    QStringList titles;
    // The titles are made from the same table that turns an index back into seconds, so the two
    // cannot drift apart: the third segment reads "10 s" and index 2 stores 10.
    for (int seconds : durations)
        titles << QString::number(seconds) + L(" s", " с");
    auto* picker = new SegmentedPicker(titles, 240);
    connect(picker, &SegmentedPicker::picked, this,
        [settings](int index) { settings->setNoticeSeconds(durations[std::size_t(index)]); });
    // A stored value outside the table, such as 8, leads to an empty choice and is not rounded to
    // a neighbour; the setting stays as it is until the user picks a segment.
    follow([settings, picker] { picker->setChosen(segmentOf(settings->noticeSeconds())); });
    timing->addRow(new SettingsRow(L("Show for", "Показывать"), QString(), true, picker));
    add(timing);
}

void NotificationsPage::showEvent(QShowEvent* event)
{
    // Once each time the page comes on screen; the settings root builds a new page each time.
    if (!probed_) {
        // Set before the call, so a show event arriving while the probe runs does not start a
        // second one.
        probed_ = true;
        actions_.probeInbox();
    }
    PageColumn::showEvent(event);
}
