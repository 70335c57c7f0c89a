#include "App/AppDelegate.h"
#include "App/MenuBarItem.h"

#include <QApplication>
#include <QtTest>

// The start-up order, and what the demo leaves out.
class TestAppDelegate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void launchOrder()
    {
        // The full order; the steps present must keep it.
        const QStringList order{"battery", "media", "clipboard", "notchManager", "audioOutput",
                                "hotkeyHandler", "hotkeys", "agenda", "downloads", "inbox", "siriWatch",
                                "pocket", "lockWatch", "menuBarItem", "installer"};
        int last = -1;
        for (const auto& step : AppDelegate::launchSteps(false)) {
            const int at = order.indexOf(step.name);
            QVERIFY2(at > last, step.name);
            last = at;
        }
        QCOMPARE(QString(AppDelegate::launchSteps(false).back().name), QString("installer"));
    }

    void demoInstallsNoMenuBarItem()
    {
        qputenv("QUILLMERE_SHOWCASE", "");
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        QCOMPARE(MenuBarItem::shared().item(), nullptr);
        for (const auto& step : AppDelegate::launchSteps(true))
            QVERIFY(QString(step.name) != "menuBarItem");
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appDelegate.moc"
