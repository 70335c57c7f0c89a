/*
 * Presses real key combinations on an X display and checks which client hears them. Hotkeys
 * registers its keys through X11GlobalKeys, and xdotool supplies the presses; signal spies then
 * wait for the pane each press names. A second X11GlobalKeys plays another program, once taking a
 * key after Hotkeys frees it and once before Hotkeys asks.
 */
#include "App/Hotkeys.h"
#include "Platform/Linux/X11GlobalKeys.h"
#include "fakes/TempConfig.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(Pane)

namespace {

// QCOMPARE returns only from this helper, so when xdotool fails the calling test still runs on to
// its next check.
void type(const QString& keys)
{
    QCOMPARE(QProcess::execute("xdotool", {"key", keys}), 0);
}

} // namespace

// Real grabs on the virtual screen, pressed with synthetic key events.
class TestX11GlobalKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display");
    }

    void controlSuperDigitReachesTheSection()
    {
        TempConfig settings;
        X11GlobalKeys system;
        Hotkeys hotkeys(system, settings.config);
        QSignalSpy presses(&hotkeys, &Hotkeys::pressed);
        hotkeys.installHandler();
        hotkeys.registerKeys();
        QCOMPARE(hotkeys.registered(), 7);

        type("ctrl+super+3");
        QTRY_COMPARE_WITH_TIMEOUT(presses.count(), 1, 3000);
        QCOMPARE(presses.at(0).at(0).value<Pane>(), Pane::calendar);
        type("ctrl+super+3");
        QTRY_COMPARE_WITH_TIMEOUT(presses.count(), 2, 3000);
        QCOMPARE(presses.at(1).at(0).value<Pane>(), Pane::calendar);

        // Locks held change nothing; other combinations are not ours.
        type("Num_Lock");
        type("ctrl+super+7");
        // The second press puts the lock back, so the presses further down start from the same
        // state.
        type("Num_Lock");
        QTRY_COMPARE_WITH_TIMEOUT(presses.count(), 3, 3000);
        QCOMPARE(presses.at(2).at(0).value<Pane>(), Pane::terminal);

        // With the setting off the key is free again: another client can take it, and the
        // press goes there.
        settings.config.setHotkeys(false);
        hotkeys.registerKeys();
        X11GlobalKeys other;
        QSignalSpy otherPresses(&other, &GlobalKeys::pressed);
        // The grab succeeds only because registerKeys() ran again after the setting changed and
        // let key 3 go.
        QVERIFY(other.grab(3, 42));
        type("ctrl+alt+3");
        type("ctrl+super+3");
        QTRY_COMPARE_WITH_TIMEOUT(otherPresses.count(), 1, 3000);
        QCoreApplication::processEvents();
        QCOMPARE(presses.count(), 3);
    }

    void aKeyHeldElsewhereIsLeftOut()
    {
        X11GlobalKeys holder;
        // Must come before registerKeys(): with digit 2 taken, six of the seven keys are left.
        QVERIFY(holder.grab(2, 1));
        TempConfig settings;
        X11GlobalKeys system;
        Hotkeys hotkeys(system, settings.config);
        hotkeys.installHandler();
        hotkeys.registerKeys();
        QCOMPARE(hotkeys.registered(), 6);
        QSignalSpy presses(&hotkeys, &Hotkeys::pressed);
        type("ctrl+super+1");
        QTRY_COMPARE_WITH_TIMEOUT(presses.count(), 1, 3000);
        QCOMPARE(presses.at(0).at(0).value<Pane>(), Pane::home);
    }
};

QTEST_MAIN(TestX11GlobalKeys)
#include "tst_x11GlobalKeys.moc"
