/*
 * Builds the settings pages on fake services and a temporary configuration, works their controls
 * with mouse and wheel events, and checks what reaches the configuration, the services and the
 * page actions. Most tests create a Rig, let make() build and show one page by its id, find a row
 * by its title and act on its control. Changes are also made the other way, in the configuration
 * or a service, to see the page follow. A page refers to the objects of its rig, so the rig is
 * declared first and destroyed last. The login tests use a store and an autostart entry of their
 * own, because they need to block, remove or restore the real file.
 */
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Platform/LoginItem.h"
#include "Platform/UnixSignals.h"
#include "Platform/WriteBehind.h"
#include "Services/Activity.h"
#include "Services/Camera.h"
#include "Services/Clipboard.h"
#include "Services/Inbox.h"
#include "Services/Mixer.h"
#include "Services/Shelf.h"
#include "Settings/Controls/DisplayCard.h"
#include "Settings/Controls/InfoDot.h"
#include "Settings/Controls/LanguageChip.h"
#include "Settings/Controls/MinuteStepper.h"
#include "Settings/Controls/PillSwitch.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SegmentedPicker.h"
#include "Settings/Controls/SettingsSlider.h"
#include "Settings/Controls/SizeRow.h"
#include "Settings/Controls/StatusLabel.h"
#include "Settings/Controls/SwitchRow.h"
#include "Settings/Pages/AboutPage.h"
#include "Settings/Pages/AgentsPage.h"
#include "Settings/Pages/AppearancePage.h"
#include "Settings/Pages/BehaviorPage.h"
#include "Settings/Pages/CalendarPage.h"
#include "Settings/Pages/ClipboardPage.h"
#include "Settings/Pages/DisplaysPage.h"
#include "Settings/Pages/DownloadsPage.h"
#include "Settings/Pages/GeneralPage.h"
#include "Settings/Pages/HomePage.h"
#include "Settings/Pages/HotkeysPage.h"
#include "Settings/Pages/LivePage.h"
#include "Settings/Pages/MusicPage.h"
#include "Settings/Pages/NotificationsPage.h"
#include "Settings/Pages/PageActions.h"
#include "Settings/Pages/PermissionsPage.h"
#include "Settings/Pages/TrayPage.h"
#include "Settings/Window/SettingsPage.h"
#include "Settings/Window/SettingsPalette.h"
#include "fakes/CalendarRig.h"
#include "fakes/FakeCameraSource.h"
#include "fakes/FakeFrontApp.h"
#include "fakes/FakeNotificationLog.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeRunningApps.h"
#include "fakes/FakeScreens.h"
#include "fakes/FakeSoundServer.h"
#include "fakes/FileSizeLimit.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QThread>
#include <QToolTip>
#include <QtTest>

#include <map>
#include <mutex>
#include <optional>

namespace {

// Page actions that count their calls by name.
struct Calls {
    // An entry appears when its action first runs, or when a test reads a name with []. An empty
    // map therefore means that no counted action has run.
    std::map<QString, int> count;
    // The argument of each watchDownloads call in order, since there the value matters as well as
    // the number of calls.
    std::vector<bool> downloads;
    // The callbacks below hold a pointer to this object, so a Calls must stay where it was built:
    // the actions of a copy would still count in the original.
    PageActions actions;
    Calls()
    {
        // Keeps the bare pointer to the name, which is enough because each caller passes a string
        // literal.
        auto counter = [this](const char* name) { return [this, name] { ++count[QString::fromLatin1(name)]; }; };
        actions.applyLockScreen = counter("lockScreen");
        actions.quit = counter("quit");
        actions.editWidgets = counter("edit");
        actions.refreshWeather = counter("weather");
        actions.chooseShortcuts = counter("shortcuts");
        actions.timerLengthsChanged = counter("lengths");
        actions.restartShell = counter("restartShell");
        actions.applyPocket = counter("pocket");
        actions.showPocket = counter("showPocket");
        actions.requestCalendar = counter("calendar");
        actions.requestCamera = counter("camera");
        actions.showClipStrip = counter("strip");
        actions.registerHotkeys = counter("hotkeys");
        actions.watchDownloads = [this](bool on) { downloads.push_back(on); };
        actions.applyInbox = counter("inbox");
        actions.probeInbox = counter("probe");
        actions.showExampleNotice = counter("example");
    }
};

// The services the pages observe, on settings of the test's own.
struct Rig : TempConfig {
    // Members are built in the order written, after config and dir of the base. Each service must
    // stand below what it is given: inbox needs activity, log and front, camera needs
    // cameraSource, and mixer needs sound and running. Destruction runs the other way, so a
    // service goes before its sources.
    VirtualTime time;
    Calls calls;
    Activity activity{config};
    FakeNotificationLog log{{dir.filePath("absent.db")}};
    FakeFrontApp front;
    Inbox inbox{config, activity, log, front};
    Shelf shelf;
    FakeScreens screens;
    FakePasteboard board;
    Clipboard clipboard{config};
    FakeCameraSource cameraSource;
    Camera camera{cameraSource};
    FakeSoundServer sound;
    FakeRunningApps running;
    Mixer mixer{sound, running, TapRecord(dir.filePath("levels.json"))};
    CalendarRig calendar;
};

template <typename T>
QList<T*> all(QWidget& page)
{
    // Searches at every depth and returns hidden widgets too, so tests that care about visibility
    // check it themselves. Several tests pick widgets by their index in this list and so depend on
    // the order in which the page creates them.
    return page.findChildren<T*>();
}

SettingsRow* rowTitled(QWidget& page, const QString& title)
{
    // The title must match exactly, in the current language and with the current count, as in
    // "Files in the tray: 0". The first match is returned. A test that expects the title to change
    // keeps the pointer, because the old title no longer finds the row.
    for (SettingsRow* row : all<SettingsRow>(page))
        if (row->titleLabel()->text() == title)
            return row;
    return nullptr;
}

void flip(SettingsRow* row)
{
    // A failed check here ends flip() and not the test that called it, which is marked as failed
    // and goes on.
    QVERIFY(row);
    auto* pill = qobject_cast<PillSwitch*>(row->control());
    QVERIFY(pill);
    // Press and release at one point inside the pill make up a full click, so the switch takes the
    // same path as with a real mouse.
    QTest::mousePress(pill, Qt::LeftButton, {}, QPoint(21, 12));
    QTest::mouseRelease(pill, Qt::LeftButton, {}, QPoint(21, 12));
}

// One notch of a mouse wheel turned up over `widget`'s centre, as the window system delivers it.
void wheelUp(QWidget& widget)
{
    const QPointF centre = QRectF(widget.rect()).center();
    // 120 is one notch in Qt's units, and a positive y scrolls towards the top, so the scroll
    // bar's value should fall.
    QWheelEvent notch(centre, widget.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // Sent as the window system's own event: only those go on to the parents when ignored.
    QSpontaneKeyEvent::setSpontaneous(&notch);
    QApplication::instance()->notify(&widget, &notch);
}

// Every text a page shows or gives to read: labels, buttons, notes behind info dots, field
// placeholders and the names of drawn parts.
QStringList textsOf(QWidget& page)
{
    QStringList texts;
    // Takes hidden widgets as well, but not the page itself. One widget may add several texts, for
    // example a label with an accessible name.
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* dot = qobject_cast<InfoDot*>(widget))
            texts << dot->text();
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            texts << field->placeholderText();
        texts << widget->accessibleName();
    }
    // Only empty texts are dropped. Repeats stay, and the test of the shortcut keys counts them.
    texts.removeAll(QString());
    return texts;
}

QWidget* shown(QWidget* page)
{
    // The height comes from the page's own hint, so the rows are laid out at full length and no
    // scroll area is needed.
    page->resize(720, page->sizeHint().height());
    // Showing is part of the set-up: some handlers run only while the page is shown, and the
    // isVisible() checks would fail on a page that is not. The caller gets the same pointer back
    // and owns it.
    page->show();
    return page;
}

} // namespace

class TestSettingsPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The tests read a control's state right after a click, so nothing should still be on its
        // way there.
        Motion::setAnimationsOff(true);
        // One login test sets the file-size limit to 0. On Unix a write past that limit ends the
        // process with a signal by default, so this has to be arranged before that test can see a
        // failed write.
        UnixSignals::failWritesPastSizeLimit();
    }
    // Runs before each data row too. Rows are looked up by their English titles, so a Russian row
    // must not leave its language behind.
    void init() { setAppLanguage(QStringLiteral("en")); }

    void switchesWriteTheirSetting_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("row");
        QTest::addColumn<Config::Key>("key");
        QTest::newRow("behaviour: hover") << "behavior" << "Open when the pointer is over it" << Config::Key::openOnHover;
        QTest::newRow("behaviour: stay open") << "behavior" << "Stay open when the pointer leaves" << Config::Key::stayOpen;
        QTest::newRow("general: lock screen") << "general" << "Keep the island on the lock screen" << Config::Key::lockScreen;
        QTest::newRow("general: login") << "general" << "Launch at login" << Config::Key::launchAtLogin;
        QTest::newRow("appearance: system glass") << "appearance" << "System glass" << Config::Key::liquidGlass;
        QTest::newRow("live: music") << "live" << "Music" << Config::Key::liveMusic;
        QTest::newRow("live: calendar") << "live" << "Calendar" << Config::Key::liveCalendar;
        QTest::newRow("displays: marker") << "displays" << "Show the marker" << Config::Key::showMarker;
        QTest::newRow("hotkeys") << "hotkeys" << "Keyboard shortcuts" << Config::Key::hotkeys;
        // This switch has no key of its own: it stands for the apps without a row and changes the
        // list of muted ones.
        QTest::newRow("notifications: others") << "notifications" << "All other apps" << Config::Key::mutedApps;
        QTest::newRow("tray: pocket") << "tray" << "Open the pocket by shaking a file" << Config::Key::pocket;
    }

    void switchesWriteTheirSetting()
    {
        QFETCH(QString, page);
        QFETCH(QString, row);
        QFETCH(Config::Key, key);
        Rig rig;
        std::unique_ptr<QWidget> view(make(page, rig));
        // Made after the page, so a change signalled while the page is being built would not count
        // as the click's.
        QSignalSpy changes(&rig.config, &Config::changed);
        flip(rowTitled(*view, row));
        // The login item is changed on a worker.
        QTRY_COMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<Config::Key>(), key);
        // The switch follows the setting when it changes elsewhere too.
        auto* pill = qobject_cast<PillSwitch*>(rowTitled(*view, row)->control());
        // Read before the second click, so the check holds whether the setting starts on or off.
        // The pill must turn at once: nothing waits here, not even for the login row.
        const bool now = pill->isOn();
        flip(rowTitled(*view, row));
        QCOMPARE(pill->isOn(), !now);
    }

    // The login switch shows whether the autostart entry is there. While the entry cannot be
    // written it falls back to off, and the change stays pending: once there is room, a retry
    // writes it and the switch turns on. The entry is looked for and written off the main thread.
    void loginSwitchShowsWhetherTheEntryIsThere_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("file-size limit") << "limit";
        QTest::newRow("a file where the folder goes") << "file";
    }
    void loginSwitchShowsWhetherTheEntryIsThere()
    {
        QFETCH(QString, blocked);
        VirtualTime time;
        QTemporaryDir dir;
        Defaults store(dir.filePath("defaults.json"));
        // Guards lookups, which the callback fills from another thread while the test runs on this
        // one.
        std::mutex lock;
        QList<Qt::HANDLE> lookups;
        // The callback gives the program path for the entry. It also notes the thread it is called
        // on, which is how the test learns where the lookups happen.
        AutostartEntry entry(dir.filePath("autostart"), [&] {
            const std::lock_guard guard(lock);
            lookups.append(QThread::currentThreadId());
            return QStringLiteral("/opt/quillmere");
        });
        Config config(store, entry);
        store.waitForSaves();
        Calls calls;
        std::unique_ptr<QWidget> view(shown(new GeneralPage(config, calls.actions)));
        auto* pill = qobject_cast<PillSwitch*>(rowTitled(*view, "Launch at login")->control());
        QVERIFY(!pill->isOn());
        QSignalSpy seen(&config, &Config::changed);
        // Three things must agree: the pill, the file on disk and the value the configuration
        // reports. The pill alone could be off while a half-finished change had left a file
        // behind.
        const auto truthful = [&] {
            return pill->isOn() == QFile::exists(entry.path()) && config.launchAtLogin() == pill->isOn();
        };

        // Optional because the limit has to end in the middle of the test. It stays empty in the
        // row that blocks the folder with a file.
        std::optional<FileSizeLimit> limit;
        if (blocked == "limit")
            limit.emplace(0);
        else
            QVERIFY(QFile(dir.filePath("autostart")).open(QIODevice::WriteOnly));
        flip(rowTitled(*view, "Launch at login"));
        // The change signal arrives once the attempt has failed, so the pill is read after it and
        // must be back at off.
        QTRY_COMPARE(seen.count(), 1);
        QVERIFY(!pill->isOn());
        QVERIFY(truthful());
        // A retry while there is still no room changes nothing.
        QTRY_VERIFY([&] {
            time.advance(WriteBehind::firstRetry / 4);
            return seen.count() == 2;
        }());
        QVERIFY(!pill->isOn());
        QVERIFY(truthful());

        // Lifts whichever block is in force. Resetting an empty optional does nothing, and in the
        // other row there is no plain file at that path for QFile::remove to delete.
        limit.reset();
        QFile::remove(dir.filePath("autostart"));
        // No click here: the pending change alone has to turn the switch on when a later retry
        // succeeds.
        QTRY_VERIFY([&] {
            time.advance(1);
            return pill->isOn();
        }());
        QVERIFY(truthful());
        QCOMPARE(entry.enabled(), true);
        // Taken again because the worker may still be adding to the list.
        const std::lock_guard guard(lock);
        // Without this check the next one would pass on an empty list and prove nothing.
        QVERIFY(!lookups.isEmpty());
        QVERIFY(!lookups.contains(QThread::currentThreadId()));
    }

    // An entry removed or made by hand while the settings were closed shows once they open.
    void loginSwitchLooksAgainWhenShown()
    {
        QTemporaryDir dir;
        Defaults store(dir.filePath("defaults.json"));
        // Real time is used in this test, so the waits below simply poll until the worker is done.
        AutostartEntry entry(dir.filePath("autostart"), [] { return QStringLiteral("/opt/quillmere"); });
        Config config(store, entry);
        Calls calls;
        std::unique_ptr<QWidget> view(shown(new GeneralPage(config, calls.actions)));
        auto* pill = qobject_cast<PillSwitch*>(rowTitled(*view, "Launch at login")->control());
        flip(rowTitled(*view, "Launch at login"));
        // Both waits are needed before the entry is removed: otherwise the worker could write the
        // file after the removal, and the switch would rightly stay on.
        QTRY_VERIFY(QFile::exists(entry.path()));
        QTRY_VERIFY(pill->isOn());

        view->hide();
        // Goes past the configuration, which gets no signal from it. Only a fresh look at the file
        // when the page is shown can turn the switch off.
        QVERIFY(QFile::remove(entry.path()));
        view->show();
        QTRY_VERIFY(!pill->isOn());
        QVERIFY(!config.launchAtLogin());

        view->hide();
        // Writes the entry directly, again behind the configuration's back, to check the opposite
        // direction.
        QVERIFY(entry.setEnabled(true));
        view->show();
        QTRY_VERIFY(pill->isOn());
        QVERIFY(config.launchAtLogin());
    }

    void pageHandlersRunOncePerChangeWhileShown_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("row");
        // The name under which Calls counts the action. A misspelt one would read as 0 and fail
        // the first comparison.
        QTest::addColumn<QString>("call");
        QTest::newRow("lock screen") << "general" << "Keep the island on the lock screen" << "lockScreen";
        QTest::newRow("hot keys") << "hotkeys" << "Keyboard shortcuts" << "hotkeys";
        QTest::newRow("messages") << "notifications" << "Show notifications in the island" << "inbox";
        QTest::newRow("pocket") << "tray" << "Open the pocket by shaking a file" << "pocket";
    }

    void pageHandlersRunOncePerChangeWhileShown()
    {
        QFETCH(QString, page);
        QFETCH(QString, row);
        QFETCH(QString, call);
        Rig rig;
        std::unique_ptr<QWidget> view(make(page, rig));
        flip(rowTitled(*view, row));
        // The handler has to run within the click itself, as nothing waits here. A count of 1 also
        // shows that building and showing the page did not call it.
        QCOMPARE(rig.calls.count[call], 1);
        flip(rowTitled(*view, row));
        QCOMPARE(rig.calls.count[call], 2);
        // A hidden page must not act, so the count stays at 2 after a third click.
        view->hide();
        flip(rowTitled(*view, row));
        QCOMPARE(rig.calls.count[call], 2);
    }

    void downloadsFollowTheSwitch()
    {
        Rig rig;
        DownloadsPage* page = nullptr;
        std::unique_ptr<QWidget> view(shown(page = new DownloadsPage(rig.config, rig.calls.actions)));
        flip(rowTitled(*view, "Show finished downloads"));
        flip(rowTitled(*view, "Show finished downloads"));
        // The setting starts off, so the first click passes true and the second false. The exact
        // list also rules out a call made when the page was built.
        QCOMPARE(rig.calls.downloads, (std::vector<bool>{true, false}));
    }

    void notificationsProbeOnceAndListSources()
    {
        Rig rig;
        std::unique_ptr<QWidget> view(make("notifications", rig));
        // One probe comes from showing the page, before anything is clicked.
        QCOMPARE(rig.calls.count["probe"], 1);
        // Fresh settings: every source on, the others off, "6 s" chosen.
        for (const Inbox::Source& source : Inbox::sources())
            QVERIFY(qobject_cast<PillSwitch*>(rowTitled(*view, source.name)->control())->isOn());
        QVERIFY(!qobject_cast<PillSwitch*>(rowTitled(*view, "All other apps")->control())->isOn());
        auto* picker = all<SegmentedPicker>(*view).first();
        // Segments count from 0, so this is the second one.
        QCOMPARE(picker->chosen(), std::optional<int>(1));
        // No segment stands for 8 seconds, so the picker shows no choice instead of the nearest
        // one.
        rig.config.setNoticeSeconds(8);
        QCOMPARE(picker->chosen(), std::nullopt);
        // Ten pixels in from the right edge falls on the last segment, whose value is 15.
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().topRight() + QPoint(-10, 10));
        QCOMPARE(rig.config.noticeSeconds(), 15);
    }

    void glassLevelAndSizes()
    {
        Rig rig;
        std::unique_ptr<QWidget> view(make("appearance", rig));
        SettingsSlider* glass = nullptr;
        // The sliders of the size rows sit two levels below their SizeRow. The one whose
        // grandparent is no SizeRow is the glass slider.
        for (SettingsSlider* slider : all<SettingsSlider>(*view))
            if (!qobject_cast<SizeRow*>(slider->parentWidget()->parentWidget()))
                glass = slider;
        QVERIFY(glass);
        glass->setValue(glass->maximum());
        QCOMPARE(rig.config.glassLevel(), 1.0);
        glass->setValue(0);
        QCOMPARE(rig.config.glassLevel(), 0.0);
        QCOMPARE(AppearancePage::percent(0.65), QString("65%"));
        // Half a percent rounds up: 0.005 becomes 1% and not 0%.
        QCOMPARE(AppearancePage::percent(0.005), QString("1%"));
        // Changed in the configuration and not on the page, so the page has to listen. The classic
        // style disables the level but leaves the system glass switch usable.
        rig.config.setStyle(NotchStyle::classic);
        QVERIFY(!glass->isEnabled());
        QVERIFY(qobject_cast<PillSwitch*>(rowTitled(*view, "System glass")->control())->isEnabled());

        auto* width = qobject_cast<SizeRow*>(rowTitled(*view, "Width"));
        auto* restore = qobject_cast<PlateButton*>(rowTitled(*view, "Back to the standard size")->control());
        QVERIFY(!restore->isEnabled());
        // One slider step is two units of width: 7 gives 14.0 in the configuration and "+14" in
        // the label.
        width->slider()->setValue(7);
        QCOMPARE(rig.config.extraWidth(), 14.0);
        QCOMPARE(width->label()->text(), QString("+14"));
        QVERIFY(restore->isEnabled());
        restore->click();
        // Back at 0 the label reads "Standard" and not "+0", and the button has nothing left to
        // restore.
        QCOMPARE(rig.config.extraWidth(), 0.0);
        QCOMPARE(width->label()->text(), QString("Standard"));
        QVERIFY(!restore->isEnabled());
    }

    void wheelScrollsThePageNotItsControls_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("row");
        QTest::newRow("glass level") << "appearance" << "Glass level";
        QTest::newRow("extra width") << "appearance" << "Width";
        QTest::newRow("marker width") << "displays" << "Width";
        QTest::newRow("marker height") << "displays" << "Height";
    }

    void wheelScrollsThePageNotItsControls()
    {
        QFETCH(QString, page);
        QFETCH(QString, row);
        Rig rig;
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        // The scroll area takes ownership of the page, so no unique_ptr holds it. The rig is
        // declared above and outlives both.
        scroll.setWidget(make(page, rig));
        // Far lower than the page, so that there is something to scroll.
        scroll.resize(740, 160);
        scroll.show();
        SettingsRow* holder = rowTitled(*scroll.widget(), row);
        QVERIFY(holder);
        // A size row keeps its slider inside its control, while in other rows the slider is the
        // control itself. Both forms are tried.
        auto* slider = holder->control()->findChild<SettingsSlider*>();
        if (!slider)
            slider = qobject_cast<SettingsSlider*>(holder->control());
        QVERIFY(slider);
        scroll.ensureWidgetVisible(slider);
        const int top = scroll.verticalScrollBar()->value();
        // Turning the wheel up can move the bar only if it is not at the top already. Without this
        // check the last comparison could fail for the wrong reason.
        QVERIFY(top > 0);
        QSignalSpy changes(&rig.config, &Config::changed);
        wheelUp(*slider);
        // The slider must leave the notch alone, and the next check shows that the page received
        // it instead.
        QCOMPARE(changes.count(), 0);
        QVERIFY(scroll.verticalScrollBar()->value() < top);
    }

    void resetAsksNothingAndQuitQuits()
    {
        Rig rig;
        std::unique_ptr<QWidget> view(make("general", rig));
        // Gives the reset something to undo. The setting is read right after the click, so the
        // reset must not wait for an answer.
        rig.config.setStayOpen(true);
        rig.config.setLanguage("en");
        qobject_cast<PlateButton*>(rowTitled(*view, "Reset all settings")->control())->click();
        QVERIFY(!rig.config.stayOpen());
        qobject_cast<PlateButton*>(rowTitled(*view, "Quit Quillmere")->control())->click();
        // The action is only counted, so the test program itself keeps running.
        QCOMPARE(rig.calls.count["quit"], 1);
        auto chips = all<LanguageChip>(*view);
        QCOMPARE(chips.size(), 2);
        // The chips stand in the order English, Russian. The click has to reach the configuration
        // and move the selection, so that one chip is selected and the other is not.
        QTest::mouseClick(chips[1], Qt::LeftButton);
        QCOMPARE(rig.config.language(), QString("ru"));
        QVERIFY(chips[1]->selected() && !chips[0]->selected());
    }

    void trayCountFollowsTheShelf()
    {
        Rig rig;
        std::unique_ptr<QWidget> view(make("tray", rig));
        SettingsRow* files = rowTitled(*view, "Files in the tray: 0");
        QVERIFY(files);
        // With nothing in the tray there is nothing to clear, so the button is disabled.
        QVERIFY(!files->control()->isEnabled());
        QFile file(rig.dir.filePath("a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        rig.shelf.add({QUrl::fromLocalFile(file.fileName())});
        // The row changes its title in place, so the pointer found under the old title stays
        // valid.
        QCOMPARE(files->titleLabel()->text(), QString("Files in the tray: 1"));
        qobject_cast<PlateButton*>(files->control())->click();
        QCOMPARE(rig.shelf.items().size(), 0);
        QCOMPARE(files->titleLabel()->text(), QString("Files in the tray: 0"));
    }

    void homeWidgetsTimerAndShortcuts()
    {
        Rig rig;
        std::unique_ptr<QWidget> view(make("home", rig));
        // Starts from an empty list, so the comparisons below show just what the clicks added and
        // removed.
        rig.config.setWidgets({});
        flip(rowTitled(*view, title(Widget::notes)));
        flip(rowTitled(*view, title(Widget::week)));
        QCOMPARE(rig.config.widgets(), (QList<Widget>{Widget::notes, Widget::week}));
        flip(rowTitled(*view, title(Widget::notes)));
        QCOMPARE(rig.config.widgets(), QList<Widget>{Widget::week});

        auto* focus = qobject_cast<MinuteStepper*>(rowTitled(*view, "Focus")->control());
        focus->up()->click();
        QCOMPARE(rig.config.focusMinutes(), 26);
        QCOMPARE(focus->text(), QString("26 min"));
        // The length reaches the configuration and the action runs once for the one step.
        QCOMPARE(rig.calls.count["lengths"], 1);
        rig.config.setBreakMinutes(60);
        // 60 minutes is the upper end for a break, so the button that adds a minute is disabled.
        QVERIFY(!qobject_cast<MinuteStepper*>(rowTitled(*view, "Break")->control())->up()->isEnabled());

        flip(rowTitled(*view, "Use my location"));
        QCOMPARE(rig.calls.count["weather"], 1);
        SettingsRow* apps = rowTitled(*view, "Apps on the Shortcuts widget: 0");
        QVERIFY(apps);
        const QList<PlateButton*> buttons = apps->control()->findChildren<PlateButton*>();
        // The first button clears the list and the second opens the choice of apps. Clearing is
        // disabled while the list is empty.
        QVERIFY(!buttons[0]->isEnabled());
        rig.config.setShortcuts({"/usr/share/applications/a.desktop"});
        QCOMPARE(apps->titleLabel()->text(), QString("Apps on the Shortcuts widget: 1"));
        buttons[0]->click();
        QVERIFY(rig.config.shortcuts().isEmpty());
        buttons[1]->click();
        QCOMPARE(rig.calls.count["shortcuts"], 1);
    }

    void clipboardCountLookAndStrip()
    {
        Rig rig;
        // The history fills by looking at the pasteboard at intervals, so the service has to be
        // started before anything is put there.
        rig.clipboard.start();
        std::unique_ptr<QWidget> view(make("clipboard", rig));
        SettingsRow* history = rowTitled(*view, "In the history: 0");
        QVERIFY(history);
        QVERIFY(!history->control()->isEnabled());
        rig.board.putText("hello");
        // Moves virtual time by one full interval, so the next look falls due. The new item may
        // still take a moment to arrive, hence the waiting comparison.
        rig.time.advance(Clipboard::pollSeconds);
        QTRY_COMPARE(history->titleLabel()->text(), QString("In the history: 1"));
        qobject_cast<PlateButton*>(history->control())->click();
        QCOMPARE(rig.clipboard.items().size(), 0);
        auto* look = qobject_cast<SegmentedPicker*>(rowTitled(*view, "Look")->control());
        // Segment 0 is the normal look and 1 the compact one. The picker follows the
        // configuration, and a click 20 pixels from the left edge, on segment 0, sets it back.
        QCOMPARE(look->chosen(), std::optional<int>(0));
        rig.config.setClipCompact(true);
        QCOMPARE(look->chosen(), std::optional<int>(1));
        QTest::mouseClick(look, Qt::LeftButton, {}, QPoint(20, 13));
        QVERIFY(!rig.config.clipCompact());
        qobject_cast<PlateButton*>(rowTitled(*view, "Open the strip now")->control())->click();
        QCOMPARE(rig.calls.count["strip"], 1);
    }

    void permissionsFollowTheirServices()
    {
        Rig rig;
        std::unique_ptr<QWidget> view(make("permissions", rig));
        // Each row shows "Allowed" or its button: only the camera is allowed yet.
        auto allowedCount = [&] {
            int shown = 0;
            for (StatusLabel* label : all<StatusLabel>(*view))
                shown += label->isVisible() ? 1 : 0;
            return shown;
        };
        QCOMPARE(allowedCount(), 1);
        QList<PlateButton*> asks;
        for (PlateButton* button : all<PlateButton>(*view))
            if (button->isVisible())
                asks.append(button);
        // Calendar asks; system audio and reading notifications say why nothing opens.
        QCOMPARE(asks.size(), 3);
        asks[0]->click();
        QCOMPARE(rig.calls.count["calendar"], 1);
        // The click is only counted, so the test asks the agenda itself. The row then has to
        // follow the service and swap its button for the label.
        rig.calendar.agenda.requestAccess();
        QTRY_COMPARE(allowedCount(), 2);
        QVERIFY(!asks[0]->isVisible());
    }

    // Without a camera "Allow" could do nothing: the row says what the mirror says instead.
    void permissionsWithoutACamera_data()
    {
        // Carried as an int, so the enum needs no registration for the test table, and cast back
        // below.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("none") << int(CameraSource::Permission::restricted) << "No camera";
        QTest::newRow("none opens") << int(CameraSource::Permission::denied) << "No access to the camera";
    }
    void permissionsWithoutACamera()
    {
        QFETCH(int, status);
        QFETCH(QString, said);
        Rig rig;
        rig.cameraSource.allowed = CameraSource::Permission(status);
        // The rig's own camera was built before the permission changed, so a second one is made on
        // the altered source. make() would pass the rig's camera, which is why the page is built
        // by hand here.
        Camera camera(rig.cameraSource);
        std::unique_ptr<QWidget> view(
            shown(new PermissionsPage(rig.calendar.agenda, camera, rig.inbox, rig.mixer, rig.calls.actions)));
        QStringList allows;
        for (PlateButton* button : all<PlateButton>(*view))
            if (button->isVisible() && button->text() == "Allow")
                allows << button->text();
        QCOMPARE(allows.size(), 1); // the calendar's
        QStringList labels;
        for (QLabel* label : all<QLabel>(*view))
            if (label->isVisible())
                labels << label->text();
        // The camera row must explain itself in words, as the calendar's is the one "Allow" button
        // left.
        QVERIFY(labels.contains(said));
    }

    void displaysSummaryAndCards()
    {
        Rig rig;
        ScreenDisplay laptop = FakeScreens::plain(1, "Built-in panel");
        laptop.builtIn = true;
        rig.screens.change({laptop, FakeScreens::plain(2, "DELL U2720Q", QRectF(1920, 0, 2560, 1440))});
        std::unique_ptr<QWidget> view(make("displays", rig));
        QVERIFY(rowTitled(*view, "Turned on: 2 of 2"));
        QCOMPARE(DisplayCard::kind(laptop), QString("Built-in · No notch"));
        QCOMPARE(DisplayCard::size(rig.screens.list[1]), QString("2560 × 1440"));
        // The cards follow the order of the screens, so index 1 is the DELL, and a click on its
        // card hides it.
        QTest::mouseClick(all<DisplayCard>(*view).at(1), Qt::LeftButton);
        // Carries out any pending deleteLater, so that the lookup below does not find a row that
        // is about to go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Hidden screens are remembered by name and not by number.
        QCOMPARE(rig.config.hiddenDisplays(), QSet<QString>{"DELL U2720Q"});
        SettingsRow* summary = rowTitled(*view, "Turned on: 1 of 2");
        QVERIFY(summary);
        QVERIFY(summary->control()->isEnabled());
        // A hidden screen that goes away counts for nothing.
        rig.screens.change({laptop});
        // The DELL is still in the hidden set but no longer connected, so it counts neither as on
        // nor in the total. The button must still work, because there is a name left to clear.
        QCOMPARE(summary->titleLabel()->text(), QString("Turned on: 1 of 1"));
        qobject_cast<PlateButton*>(summary->control())->click();
        QVERIFY(rig.config.hiddenDisplays().isEmpty());
        QVERIFY(!summary->control()->isEnabled());
    }

    // A permission this system asks no one for shows what the row shows while it does not hold,
    // and its button says why nothing opens.
    void permissionsWithoutAPaneExplain()
    {
        Rig rig;
        std::unique_ptr<QWidget> view(make("permissions", rig));
        QList<PlateButton*> openers;
        for (PlateButton* button : all<PlateButton>(*view))
            if (button->isVisible() && button->text() == "Open Settings")
                openers.append(button);
        // System audio and reading notifications. The calendar's button reads "Allow" and is left
        // out by its text.
        QCOMPARE(openers.size(), 2);
        for (PlateButton* button : openers) {
            button->click();
            QVERIFY(QToolTip::isVisible());
            QVERIFY(!QToolTip::text().isEmpty());
            QToolTip::hideText();
        }
        // A name enters the map only through a call or a read with [], and this test reads none,
        // so size 0 means the clicks ran no counted action.
        QCOMPARE(rig.calls.count.size(), 0);
    }

    void creditAndShortcutKeysSaySomething()
    {
        Rig rig;
        QPixmap icon(16, 16);
        icon.fill(Qt::black);
        // The icon belongs to the whole application, so it is set before the page is built and
        // taken back right after. The page has to pick it up while it is being built.
        QApplication::setWindowIcon(QIcon(icon));
        std::unique_ptr<QWidget> about(make("about", rig));
        QApplication::setWindowIcon(QIcon());
        for (QLabel* label : all<QLabel>(*about))
            QVERIFY2(!label->text().isEmpty() || !label->pixmap().isNull(), "no empty label takes room");
        std::unique_ptr<QWidget> hotkeys(make("hotkeys", rig));
        const QStringList texts = textsOf(*hotkeys);
        // Seven shortcuts, each with both keys. The counts work because textsOf() keeps repeats.
        QCOMPARE(texts.count("Super"), 7);
        QCOMPARE(texts.count("⌃"), 7);
        QVERIFY(texts.contains("7"));
    }

    // Every page in both languages, pictured for a person to look at; and no text names what
    // this system does not have (a Mac, its Finder, its System Settings, its AirDrop, its key for
    // shortcuts, its voice assistant, its trackpad): each says it as it is here.
    void everyPageInBothLanguages_data() { pagesInBothLanguages(); }

    void everyPageInBothLanguages()
    {
        QFETCH(QString, page);
        QFETCH(QString, language);
        // Set before the page is built, so its texts come out in this language. The configuration
        // gets the same language below, so the two agree.
        setAppLanguage(language);
        Rig rig;
        rig.config.setLanguage(language);
        std::unique_ptr<QWidget> view(make(page, rig));
        // A page fills no background of its own choice here, so it gets the ground colour of the
        // settings. The palette is copied and only its window colour changed, which leaves the
        // other colours as the page has them.
        QPalette ground = view->palette();
        ground.setColor(QPalette::Window, SettingsPalette::ground());
        view->setPalette(ground);
        view->setAutoFillBackground(true);
        const QImage image = Render::toImage(*view);
        QVERIFY(!image.isNull());
        QVERIFY(!Render::savePng(image, "settings-page-" + page + "-" + language).isEmpty());

        QStringList texts = textsOf(*view);
        // Titles and subtitles belong to the window around the page and would not be found among
        // its widgets.
        for (SettingsPage each : SettingsPages::all())
            texts << SettingsPages::title(each) << SettingsPages::subtitle(each);
        // Built once for all rows. "Mac" must stand as a whole word, so macOS is listed apart, and
        // "Связк" is a stem that catches the endings of the Russian word.
        static const QRegularExpression elsewhere(
            QStringLiteral("\\bMac\\b|macOS|Finder|System Settings|Системных настройках|AirDrop|Keychain|Связк|"
                           "Apple Music|⌘|Siri|FaceTime|trackpad|трекпад"));
        for (const QString& text : texts)
            QVERIFY2(!elsewhere.match(text).hasMatch(), qPrintable(text));
        QVERIFY(!texts.isEmpty());
        // A symbol is a picture and not a text, so the Mac's command key has to be looked for by
        // its name.
        for (SettingsPage each : SettingsPages::all())
            QVERIFY(SettingsPages::symbol(each) != "command");
    }

    // What this system has nothing for gets no switch that would do nothing: the row says so.
    void featuresLinuxLacksHaveNoSwitch_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("row");
        QTest::newRow("voice assistant") << "live" << "Voice assistant";
        QTest::newRow("haptic feedback") << "behavior" << "Haptic feedback";
    }
    void featuresLinuxLacksHaveNoSwitch()
    {
        QFETCH(QString, page);
        QFETCH(QString, row);
        Rig rig;
        std::unique_ptr<QWidget> view(make(page, rig));
        SettingsRow* found = rowTitled(*view, row);
        QVERIFY(found);
        // The control must be a plain label, so there is nothing to click, and the note under the
        // title has to mention Linux as the reason.
        QVERIFY(!qobject_cast<PillSwitch*>(found->control()));
        auto* label = qobject_cast<QLabel*>(found->control());
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Not on Linux"));
        QVERIFY(found->noteLabel()->text().contains("Linux"));
    }

private:
    // Stands outside the slots section, because QtTest would otherwise run it as a test of its
    // own.
    static void pagesInBothLanguages()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        // 16 pages in 2 languages give 32 rows, named like "general-en".
        for (const char* page : {"general", "behavior", "appearance", "displays", "live", "downloads", "hotkeys",
                 "notifications", "home", "music", "calendar", "tray", "clipboard", "agents", "permissions",
                 "about"})
            for (const char* language : {"en", "ru"})
                QTest::newRow(QByteArray(page).append('-').append(language).constData()) << page << language;
    }

    // Builds the page for an id, hands it just the services it needs and shows it. The caller owns
    // the result and must destroy it before the rig, whose objects the page refers to.
    static QWidget* make(const QString& page, Rig& rig)
    {
        const PageActions& actions = rig.calls.actions;
        // Stays null for an id without a branch, and shown() uses the pointer unchecked, so an id
        // used in a data table needs a branch here.
        QWidget* view = nullptr;
        if (page == "general")
            view = new GeneralPage(rig.config, actions);
        else if (page == "behavior")
            view = new BehaviorPage(rig.config);
        else if (page == "appearance")
            view = new AppearancePage(rig.config);
        else if (page == "displays")
            view = new DisplaysPage(rig.config, rig.screens);
        else if (page == "live")
            view = new LivePage(rig.config);
        else if (page == "downloads")
            view = new DownloadsPage(rig.config, actions);
        else if (page == "music")
            view = new MusicPage(rig.config);
        else if (page == "calendar")
            view = new CalendarPage(rig.config, rig.calendar.agenda, actions);
        else if (page == "agents")
            view = new AgentsPage(rig.config);
        else if (page == "hotkeys")
            view = new HotkeysPage(rig.config, actions);
        else if (page == "notifications")
            view = new NotificationsPage(rig.config, rig.inbox, actions);
        else if (page == "tray")
            view = new TrayPage(rig.config, rig.shelf, actions);
        else if (page == "home")
            view = new HomePage(rig.config, actions);
        else if (page == "clipboard")
            view = new ClipboardPage(rig.config, rig.clipboard, actions);
        else if (page == "permissions")
            view = new PermissionsPage(rig.calendar.agenda, rig.camera, rig.inbox, rig.mixer, actions);
        else if (page == "about")
            view = new AboutPage;
        return shown(view);
    }
};

QTEST_MAIN(TestSettingsPages)
#include "tst_settingsPages.moc"
