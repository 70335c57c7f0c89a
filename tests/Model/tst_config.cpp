/*
 * Checks how settings travel between the JSON file, the Defaults store and Config. A test usually
 * opens a store on a temporary file, builds a Config on it and a fake login item, then looks at
 * the getters, the change signals or the file. Building a Config runs the migration and applies
 * the load rules, so a file must be prepared before that. Saving is not finished when a setter
 * returns, so tests that read the file back wait for the store first.
 */
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Platform/Defaults.h"
#include "fakes/FakeLoginItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>


namespace {

// Each name must be an exact raw value, since the optional is dereferenced without a check.
QList<Widget> widgetList(const QStringList& names)
{
    QList<Widget> list;
    for (const auto& name : names)
        list.append(*fromRaw<Widget>(name));
    return list;
}

} // namespace

class TestConfig : public QObject {
    Q_OBJECT
private:
    // One folder serves the whole run, so all tests share the same path and rely on init() to
    // remove the previous file.
    QTemporaryDir dir_;
    // Config works on this very object, so a test can set `on` or `failing` here and later read
    // what Config did to it.
    FakeLoginItem login_;
    QString path() const { return dir_.filePath("defaults.json"); }
    // The file once `store` has written what it holds.
    QJsonObject fileObject(Defaults& store) const
    {
        // Without the wait the file could still be absent or hold older values.
        store.waitForSaves();
        QFile file(path());
        // A file that can't be opened gives an empty object, which then fails the caller's
        // comparison.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Applies `change` to the widget list `before`; checks the list after it and whether the list
    // was stored.
    void checkWidgetChange(const QStringList& before, const std::function<void(Config&)>& change,
                           const QStringList& after, bool stored)
    {
        Defaults store(path());
        Config config(store, login_);
        config.setWidgets(widgetList(before));
        // Created after the starting list is set, so that write is not taken for one made by
        // `change`.
        QSignalSpy writes(&store, &Defaults::changed);
        change(config);
        QCOMPARE(config.widgets(), widgetList(after));
        // Looks for a signal whose only argument is "widgets"; writes to other keys, such as the
        // notes text, don't count.
        QCOMPARE(writes.contains(QVariantList{"widgets"}), stored);
    }

private Q_SLOTS:
    // Runs before each data row as well, so no row sees the file or the login state of the one
    // before.
    void init()
    {
        QFile::remove(path());
        login_ = FakeLoginItem();
    }
    void cleanup() { setAppLanguage("en"); }

    void firstLaunchWritesExactlyTheMigrationKeys()
    {
        Defaults store(path());
        Config config(store, login_);
        // Defaults of other settings are only read, never written, so a key added to the file at
        // first launch breaks this comparison.
        const QJsonObject expected{
            {"look", 2}, {"style", "glass"}, {"menuStyle", "notch"}, {"playerExtended", true}, {"clipCompact", false}};
        QCOMPARE(fileObject(store), expected);
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Looks at the raw bytes because parsing would hide the layout: a plain number, one space
        // after the colon, and a comma since more entries follow.
        QVERIFY(file.readAll().contains("\"look\": 2,"));
        QCOMPARE(config.widgets(), Config::defaultWidgets());
        QCOMPARE(config.mutedApps(), QSet<QString>{"others"});
        QCOMPARE(config.language(), QString("en"));
        QCOMPARE(config.noticeSeconds(), 6);
        QCOMPARE(config.markerWidth(), 150.0);
    }

    void migrationRunsOnlyWhileMarkerIsOneOrLess_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("styleAfter");
        // -1 means that no marker is written at all; see the check on `look` below.
        QTest::newRow("absent marker") << -1 << "glass";
        QTest::newRow("marker 1") << 1 << "glass";
        QTest::newRow("marker 2") << 2 << "classic";
    }
    void migrationRunsOnlyWhileMarkerIsOneOrLess()
    {
        QFETCH(int, look);
        QFETCH(QString, styleAfter);
        {
            // The inner scope ends this store before the second one opens the same file, so the
            // second starts from what the first has saved.
            Defaults store(path());
            if (look >= 0)
                store.setInteger("look", look);
            store.setString("style", "classic");
        }
        Defaults store(path());
        Config config(store, login_);
        // "classic" is a valid choice, so finding "glass" here shows that the migration replaced
        // it, not that loading rejected it.
        QCOMPARE(rawValue(config.style()), styleAfter);
    }

    // Loading with the marker already set: what a stored value loads as.
    void loadRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("style classic") << "style" << QByteArray(R"("classic")") << "classic";
        // Choices are matched exactly; an unknown spelling falls back to the default.
        QTest::newRow("style Classic") << "style" << QByteArray(R"("Classic")") << "glass";
        QTest::newRow("speed unknown") << "speed" << QByteArray(R"("fast")") << "normal";
        QTest::newRow("menu icons") << "menuStyle" << QByteArray(R"("icons")") << "icons";
        // Config turns "uk" into "ru" and codes it doesn't know into "en". The application
        // language itself does no such mapping.
        QTest::newRow("language uk") << "language" << QByteArray(R"("uk")") << "ru";
        QTest::newRow("language ru") << "language" << QByteArray(R"("ru")") << "ru";
        QTest::newRow("language de") << "language" << QByteArray(R"("de")") << "en";
        // The lower limit is 3, so 2 is raised, while 9 in the next row passes unchanged.
        QTest::newRow("noticeSeconds 2") << "noticeSeconds" << QByteArray("2") << "3";
        QTest::newRow("noticeSeconds 9") << "noticeSeconds" << QByteArray("9") << "9";
        QTest::newRow("focusMinutes 0") << "focusMinutes" << QByteArray("0") << "1";
        QTest::newRow("breakMinutes -4") << "breakMinutes" << QByteArray("-4") << "1";
        // Marker width loads within 90 to 260, and the height is cut to 22 at the top.
        QTest::newRow("markerWidth 300") << "markerWidth" << QByteArray("300") << "260";
        QTest::newRow("markerWidth 10") << "markerWidth" << QByteArray("10") << "90";
        QTest::newRow("markerHeight 30") << "markerHeight" << QByteArray("30.5") << "22";
        // These two load as written; limits are applied only by the used... getters tested further
        // down.
        QTest::newRow("glassLevel unclamped") << "glassLevel" << QByteArray("4") << "4";
        QTest::newRow("extraWidth unclamped") << "extraWidth" << QByteArray("-20") << "-20";
        // "no" is understood as false, whereas "often" below is no yes-or-no word and leaves the
        // default, true.
        QTest::newRow("bool from no") << "hotkeys" << QByteArray(R"("no")") << "0";
        QTest::newRow("bool from 0") << "hotkeys" << QByteArray("0") << "0";
        // The fraction is dropped, not rounded: 7.9 gives 7.
        QTest::newRow("int from fraction") << "noticeSeconds" << QByteArray("7.9") << "7";
        // The unknown "clock" is dropped, but the repeated "timer" and the order stay.
        QTest::newRow("widgets") << "widgets" << QByteArray(R"(["timer","clock","timer","week"])") << "timer,timer,week";
        // An empty list is a valid choice and does not bring the default widgets back.
        QTest::newRow("widgets empty") << "widgets" << QByteArray("[]") << "";
        QTest::newRow("muted repeats") << "mutedApps" << QByteArray(R"(["a","a"])") << "a";
        // A hand-edited value of the wrong kind leaves that setting at its default.
        QTest::newRow("bool from a word") << "hotkeys" << QByteArray(R"("often")") << "1";
        QTest::newRow("int from a word") << "noticeSeconds" << QByteArray(R"("ten")") << "6";
        QTest::newRow("double from a list") << "glassLevel" << QByteArray("[0.3]") << "0.65";
        QTest::newRow("choice from a number") << "menuStyle" << QByteArray("2") << "notch";
        QTest::newRow("language from a number") << "language" << QByteArray("1") << "en";
        // One entry that isn't a string rejects the whole list, unlike an unknown name, which
        // costs only itself.
        QTest::newRow("widgets not strings") << "widgets" << QByteArray(R"(["timer",3])") << "player,pulse,week";
        QTest::newRow("widgets as one string") << "widgets" << QByteArray(R"("timer")") << "player,pulse,week";
        QTest::newRow("null") << "markerWidth" << QByteArray("null") << "150";
        // Files of the tagged form load as before.
        QTest::newRow("tagged style") << "style" << QByteArray(R"({"string":"classic"})") << "classic";
        // The value sits in an object whose single key names its type.
        QTest::newRow("tagged int") << "focusMinutes" << QByteArray(R"({"int":40})") << "40";
        QTest::newRow("tagged widgets") << "widgets" << QByteArray(R"({"strings":["notes"]})") << "notes";
    }
    void loadRules()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, entry);
        QFETCH(QString, loaded);
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written as raw JSON, since the store's setters could not produce values of the wrong
        // kind. The marker 2 keeps the migration from running; otherwise the "classic" row would
        // load as "glass".
        file.write("{\"look\": 2, \"" + key.toUtf8() + "\": " + entry + "}");
        file.close();
        Defaults store(path());
        Config config(store, login_);
        QString text;
        // Each setting is turned into text so that one column can hold every expected value. A key
        // name missing from the enum gives -1 and ends in the default branch, as does a key
        // without a case here.
        switch (QMetaEnum::fromType<Config::Key>().keyToValue(key.toLatin1())) {
        case int(Config::Key::style): text = rawValue(config.style()); break;
        case int(Config::Key::speed): text = rawValue(config.speed()); break;
        case int(Config::Key::menuStyle): text = rawValue(config.menuStyle()); break;
        case int(Config::Key::language): text = config.language(); break;
        case int(Config::Key::noticeSeconds): text = QString::number(config.noticeSeconds()); break;
        case int(Config::Key::focusMinutes): text = QString::number(config.focusMinutes()); break;
        case int(Config::Key::breakMinutes): text = QString::number(config.breakMinutes()); break;
        case int(Config::Key::markerWidth): text = QString::number(config.markerWidth()); break;
        case int(Config::Key::markerHeight): text = QString::number(config.markerHeight()); break;
        case int(Config::Key::glassLevel): text = QString::number(config.glassLevel()); break;
        case int(Config::Key::extraWidth): text = QString::number(config.extraWidth()); break;
        // A bool prints as 1 or 0.
        case int(Config::Key::hotkeys): text = QString::number(config.hotkeys()); break;
        // A set has no fixed order, so a row with several different apps could not be compared
        // this way.
        case int(Config::Key::mutedApps): text = config.mutedApps().values().join(","); break;
        case int(Config::Key::widgets): {
            QStringList names;
            for (const Widget widget : config.widgets())
                names.append(rawValue(widget));
            text = names.join(",");
            break;
        }
        default: QFAIL("key not covered");
        }
        QCOMPARE(text, loaded);
    }

    // A list made by hand, longer than any row, is not kept whole, nor written back whole with
    // the next change of a setting.
    void handMadeWidgetListIsCut()
    {
        QByteArray names;
        // Every third entry, starting with the first, is an unknown name, leaving 66,666 timers
        // among 100,000 entries.
        for (int i = 0; i < 100'000; ++i)
            names += i % 3 ? "\"timer\"," : "\"clock\",";
        // Removes the last comma, which JSON does not allow before the closing bracket.
        names.chop(1);
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"look\": 2, \"widgets\": [" + names + "]}");
        file.close();
        Defaults store(path());
        Config config(store, login_);
        // The list is full of timers although a third of the entries were unknown, so the limit
        // counts accepted widgets and not entries read.
        QCOMPARE(config.widgets(), QList<Widget>(Config::mostWidgets, Widget::timer));
        // Changing an unrelated setting makes the store write the file again, which shows that the
        // long list is gone from the store too and not just from Config.
        config.setHaptics(false);
        QCOMPARE(fileObject(store).value("widgets").toArray().size(), Config::mostWidgets);
        QVERIFY(QFileInfo(path()).size() < 4096);
    }

    void clampsApplyOnlyWhenLoading()
    {
        {
            Defaults store(path());
            Config config(store, login_);
            // The setter takes 300 as it is, both in memory and in the store; only the next load
            // cuts it to 260.
            config.setMarkerWidth(300);
            QCOMPARE(config.markerWidth(), 300.0);
            QCOMPARE(store.real("markerWidth"), 300.0);
        }
        Defaults store(path());
        QCOMPARE(Config(store, login_).markerWidth(), 260.0);
    }

    // Sizes and the glass level stay as written, but are used within the settings pages' ranges.
    void usedSizesAndGlass_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("glass");
        constexpr double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("inside") << 0.5 << 0.5 << 0.5 << 0.5;
        // 35 lies under the width limit of 40 but over the height limit of 30, so a mix-up of the
        // two limits would show here.
        QTest::newRow("between the tops") << 35.0 << 35.0 << 30.0 << 1.0;
        QTest::newRow("largest") << 1e308 << 40.0 << 30.0 << 1.0;
        QTest::newRow("most negative") << -1e308 << 0.0 << 0.0 << 0.0;
        // Values that aren't finite give the default, not the nearest limit: infinity becomes a
        // glass level of 0.65, while 1e308 becomes 1.
        QTest::newRow("infinity") << inf << 0.0 << 0.0 << 0.65;
        QTest::newRow("minus infinity") << -inf << 0.0 << 0.0 << 0.65;
        QTest::newRow("not a number") << std::nan("") << 0.0 << 0.0 << 0.65;
    }
    void usedSizesAndGlass()
    {
        QFETCH(double, stored);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, glass);
        Defaults store(path());
        Config config(store, login_);
        config.setExtraWidth(stored);
        config.setExtraHeight(stored);
        config.setGlassLevel(stored);
        QCOMPARE(config.usedExtraWidth(), width);
        QCOMPARE(config.usedExtraHeight(), height);
        QCOMPARE(config.usedGlassLevel(), glass);
        // The plain getter still returns a finite value untouched: 1e308 stays 1e308 while 40 is
        // used.
        if (std::isfinite(stored))
            QCOMPARE(config.extraWidth(), stored);
    }

    // Views rebuild their texts when the language changes, so the change is told in the new
    // language.
    void languageWriteUpdatesAppLanguage()
    {
        {
            Defaults store(path());
            store.setString("language", "uk");
        }
        // Set by hand to differ from what Config will load, so the next checks can tell the two
        // apart.
        setAppLanguage("uk");
        Defaults store(path());
        Config config(store, login_);
        QCOMPARE(config.language(), QString("ru"));
        // Config has loaded "ru", yet the title is still English: loading does not touch the
        // application language, only setLanguage() does.
        QCOMPARE(title(Pane::home), QString("Home"));
        QStringList toldIn;
        // The title is looked up inside the handler, so the list records which language was in
        // force at the moment of the signal.
        connect(&config, &Config::changed, this, [&](Config::Key key) {
            if (key == Config::Key::language)
                toldIn.append(title(Pane::home));
        });
        // Config already holds "ru", but the write must still set the application language and
        // send the signal, or the first entry would be missing.
        config.setLanguage("ru");
        config.setLanguage("en");
        QCOMPARE(toldIn, (QStringList{"Главная", "Home"}));
        QCOMPARE(appLanguage(), QString("en"));
        QCOMPARE(store.string("language"), QString("en"));
    }

    void setWidget_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("stored");
        QTest::newRow("on, new") << QStringList{"player"} << "timer" << true << QStringList{"player", "timer"} << true;
        // Turning on a widget that is already there neither moves it nor adds a copy, and nothing
        // is written.
        QTest::newRow("on, present") << QStringList{"player", "timer"} << "player" << true << QStringList{"player", "timer"} << false;
        QTest::newRow("off, every copy") << QStringList{"timer", "timer", "week"} << "timer" << false << QStringList{"week"} << true;
        // Turning off is not symmetrical: the list is written even when nothing was removed.
        QTest::newRow("off, absent still stores") << QStringList{"week"} << "notes" << false << QStringList{"week"} << true;
    }
    void setWidget()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, widget);
        QFETCH(bool, on);
        QFETCH(QStringList, after);
        QFETCH(bool, stored);
        checkWidgetChange(before, [&](Config& config) { config.set(*fromRaw<Widget>(widget), on); }, after, stored);
    }

    void notesOffClearsNotes()
    {
        Defaults store(path());
        Config config(store, login_);
        config.setNotes("buy milk");
        // Switching the widget off also erases its text, in memory and in the store. Reset behaves
        // differently: it takes the widget out of the list and keeps the text.
        config.set(Widget::notes, false);
        QCOMPARE(config.notes(), QString());
        QCOMPARE(store.string("notes"), QString());
    }

    void place_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("stored");
        // An index beyond either end is moved to that end: 99 appends, -5 puts the widget first.
        QTest::newRow("past the end") << QStringList{"player", "pulse"} << "notes" << 99 << QStringList{"player", "pulse", "notes"} << true;
        QTest::newRow("negative") << QStringList{"pulse", "player"} << "player" << -5 << QStringList{"player", "pulse"} << true;
        // An unchanged list is not written again.
        QTest::newRow("same place") << QStringList{"pulse", "week"} << "pulse" << 0 << QStringList{"pulse", "week"} << false;
        // All copies are taken out and one is put back: without the timers only "week" remains, so
        // index 1 is the end.
        QTest::newRow("repeats collapse") << QStringList{"timer", "week", "timer"} << "timer" << 1 << QStringList{"week", "timer"} << true;
    }
    void place()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, widget);
        QFETCH(int, index);
        QFETCH(QStringList, after);
        QFETCH(bool, stored);
        checkWidgetChange(before, [&](Config& config) { config.place(*fromRaw<Widget>(widget), index); }, after, stored);
    }

    void panesFollowTheSwitches()
    {
        Defaults store(path());
        Config config(store, login_);
        // With default settings all panes are shown, so each switch below has something to remove.
        QCOMPARE(config.panes().size(), 7);
        config.setShowCalendar(false);
        QCOMPARE(config.panes(), (QList<Pane>{Pane::home, Pane::music, Pane::tray, Pane::clipboard, Pane::agents, Pane::terminal}));
        // The loop works because these setters share one signature; a setter with a different
        // parameter type could not join the list.
        for (auto setter : {&Config::setShowMusic, &Config::setShowTray, &Config::setShowClipboard, &Config::setShowAgents, &Config::setShowTerminal})
            (config.*setter)(false);
        // The home pane stays when all the switches are off, so the list does not become empty.
        QCOMPARE(config.panes(), QList<Pane>{Pane::home});
    }

    void resetKeepsItsSevenSettings()
    {
        Defaults store(path());
        // Must come before Config is built, which takes launchAtLogin from the login item.
        login_.on = true;
        Config config(store, login_);
        config.setLanguage("ru");
        config.setNotes("note");
        config.setShortcuts({"/usr/share/applications/org.gnome.Terminal.desktop"});
        config.setWeatherCity("Tbilisi");
        config.setWeatherAuto(false);
        config.setHideInFullscreen(true);
        config.setHiddenDisplays({"DP-1"});
        // Emptied on purpose: the default holds "others", so reset has to bring that entry back.
        config.setMutedApps({});
        config.setStyle(NotchStyle::classic);
        config.setWidgets({Widget::notes});
        config.setMarkerWidth(200);
        // Each setting changed above now differs from its default, so keeping it and restoring it
        // can be told apart.
        config.reset();
        QCOMPARE(config.language(), QString("ru"));
        QCOMPARE(config.notes(), QString("note"));
        QCOMPARE(config.shortcuts().size(), 1);
        QCOMPARE(config.weatherCity(), QString("Tbilisi"));
        QVERIFY(!config.weatherAuto());
        QVERIFY(config.hideInFullscreen());
        QVERIFY(config.launchAtLogin());
        QCOMPARE(config.hiddenDisplays(), QSet<QString>());
        QCOMPARE(config.mutedApps(), QSet<QString>{"others"});
        QCOMPARE(config.style(), NotchStyle::glass);
        QCOMPARE(config.widgets(), Config::defaultWidgets());
        QCOMPARE(config.markerWidth(), 150.0);
        // Everything reset reached the file.
        store.waitForSaves();
        // A second store on the same path knows only what the file holds, hence the wait just
        // before.
        Defaults reread(path());
        QCOMPARE(reread.string("style"), QString("glass"));
        QCOMPARE(reread.stringArray("mutedApps"), QStringList{"others"});
    }

    // Observers see the restored settings one by one, in this order.
    void resetWritesInItsOrder()
    {
        Defaults store(path());
        Config config(store, login_);
        QStringList seen;
        // Connected after Config is built, so the writes of the migration are not recorded.
        connect(&config, &Config::changed, this, [&](Config::Key key) { seen.append(Config::keyName(key)); });
        QSignalSpy writes(&store, &Defaults::changed);
        // Nothing was changed beforehand, yet each setting in the list is written and announced:
        // reset does not skip values that already equal their default.
        config.reset();
        // The settings that reset keeps are absent, and so is the marker "look". A new setting
        // that reset restores must be added at its place in the sequence.
        const QStringList order{"style", "glassLevel", "speed", "menuStyle", "menuTitle", "openOnHover", "haptics",
            "stayOpen", "liveMusic", "songChange", "liveCharging", "liveTimer", "widgets", "showAgents",
            "showTerminal", "liquidGlass", "lockScreen", "liveSiri", "extraWidth", "extraHeight", "hotkeys",
            "liveVolume", "liveDevices", "liveCalendar", "liveDownloads", "liveMessages", "gestures", "clipCompact",
            "clipStrip", "clipStripHides", "pocket", "noticeSeconds", "mutedApps", "focusMinutes", "breakMinutes",
            "showMusic", "showCalendar", "showTray", "playerExtended", "homeBigPlayer", "showClipboard", "playerGlow",
            "timerSound", "hiddenDisplays", "showMarker", "markerWidth", "markerHeight"};
        QCOMPARE(seen, order);
        QStringList stored;
        for (const auto& write : writes)
            stored.append(write.at(0).toString());
        // The store's signals must match Config's in names and order, so each key name is also the
        // name used in the file.
        QCOMPARE(stored, order);
    }

    // The setting says whether the login item is there: a change that fails leaves it as the
    // item is, and the change is made at the end once it can be.
    void launchAtLoginFollowsTheLoginItem()
    {
        Defaults store(path());
        login_.on = true;
        Config config(store, login_);
        QVERIFY(config.launchAtLogin());
        QSignalSpy seen(&config, &Config::changed);
        config.setLaunchAtLogin(false);
        // The change is carried out after the setter returns, so the test keeps the event loop
        // running until the signal arrives.
        QTRY_COMPARE(seen.count(), 1);
        QVERIFY(!config.launchAtLogin());
        QVERIFY(!login_.on);
        // The login item is the only record of this setting; a stored copy could disagree with it.
        QVERIFY(!store.has("launchAtLogin"));
        // Asking for the state already in place still sends the signal, but the item is not called
        // again, so `calls` stays at 1.
        config.setLaunchAtLogin(false);
        QTRY_COMPARE(seen.count(), 2);
        QCOMPARE(login_.calls, 1);
        login_.failing = true;
        config.setLaunchAtLogin(true);
        // A failed change is announced too, which lets a view that already shows "on" return to
        // the real state.
        QTRY_COMPARE(seen.count(), 3);
        QVERIFY(!config.launchAtLogin());
        QVERIFY(!login_.on);
        login_.failing = false;
        // The wish to turn it on was kept after the failure, and waiting for saves tries it again.
        // The failure has to be lifted first, or this attempt would fail as well.
        config.waitForSaves();
        QVERIFY(login_.on);
    }
};

// Runs without a GUI but with an application object, whose event loop the QTRY checks need.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
