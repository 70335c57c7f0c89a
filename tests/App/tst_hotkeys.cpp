/*
 * Checks Hotkeys against a fake key system: which keys are held after the setting changes, and
 * which section a press reports. A test sets up the config, calls installHandler and registerKeys,
 * presses digits on the fake and reads the pressed signals from a spy. Those signals come in a
 * later turn of the event loop, so the tests have to wait for them.
 */
#include "App/Hotkeys.h"
#include "fakes/FakeGlobalKeys.h"
#include "fakes/TempConfig.h"

#include <QSignalSpy>
#include <QtTest>

// Lets a Pane be read back from the QVariants in which QSignalSpy keeps signal arguments.
Q_DECLARE_METATYPE(Pane)

namespace {

// Member order matters: hotkeys is built from system and the inherited config, and presses watches
// hotkeys, so each must exist before the next.
struct Keys : TempConfig {
    FakeGlobalKeys system;
    Hotkeys hotkeys{system, config};
    QSignalSpy presses{&hotkeys, &Hotkeys::pressed};
};

} // namespace

// Registration follows the setting; presses become sections in a later turn of the loop.
class TestHotkeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registrationFollowsTheSetting()
    {
        Keys keys;
        keys.config.setHotkeys(false);
        keys.hotkeys.installHandler();
        keys.hotkeys.registerKeys();
        QVERIFY(keys.hotkeys.handlerInstalled());
        QCOMPARE(keys.hotkeys.registered(), 0);
        QVERIFY(keys.system.held.empty());

        keys.config.setHotkeys(true);
        keys.hotkeys.registerKeys();
        // A repeated call must leave seven keys held, not add to them.
        keys.hotkeys.registerKeys();
        QCOMPARE(keys.hotkeys.registered(), 7);
        QCOMPARE(keys.system.held.size(), std::size_t(7));

        keys.config.setHotkeys(false);
        keys.hotkeys.registerKeys();
        QVERIFY(keys.system.held.empty());
    }

    void aRefusedKeyIsSkipped()
    {
        Keys keys;
        keys.system.refused = {2, 5};
        keys.hotkeys.installHandler();
        keys.hotkeys.registerKeys();
        QCOMPARE(keys.hotkeys.registered(), 5);
        keys.system.press(3);
        QTRY_COMPARE(keys.presses.count(), 1);
        QCOMPARE(keys.presses.at(0).at(0).value<Pane>(), Pane::calendar);
    }

    void eachKeyNamesItsSection()
    {
        Keys keys;
        keys.hotkeys.installHandler();
        // A second install must not double the presses: seven digits still give seven signals.
        keys.hotkeys.installHandler();
        keys.hotkeys.registerKeys();
        for (int digit : Hotkeys::digits)
            keys.system.press(digit);
        // 8 belongs to no section, so it adds nothing to the seven.
        keys.system.press(8);
        QCOMPARE(keys.presses.count(), 0); // not inside the key event
        QTRY_COMPARE(keys.presses.count(), 7);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(keys.presses.at(i).at(0).value<Pane>(), allCases<Pane>()[i]);
    }

    void noHandlerNoPress()
    {
        Keys keys;
        keys.hotkeys.registerKeys();
        keys.system.press(1);
        QCoreApplication::processEvents();
        QCOMPARE(keys.presses.count(), 0); // no handler yet
    }

    // Ids 0 and 8 lie just outside the valid range of 1 to 7 and give no pane.
    void paneFor_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<std::optional<Pane>>("pane");
        QTest::newRow("0") << 0u << std::optional<Pane>();
        QTest::newRow("1 home") << 1u << std::optional(Pane::home);
        QTest::newRow("5 clipboard") << 5u << std::optional(Pane::clipboard);
        QTest::newRow("7 terminal") << 7u << std::optional(Pane::terminal);
        QTest::newRow("8") << 8u << std::optional<Pane>();
    }
    void paneFor()
    {
        QFETCH(quint32, id);
        QFETCH(std::optional<Pane>, pane);
        QCOMPARE(Hotkeys::paneFor(id), pane);
    }
};

QTEST_MAIN(TestHotkeys)
#include "tst_hotkeys.moc"
