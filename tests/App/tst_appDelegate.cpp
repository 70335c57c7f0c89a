#include "App/AppDelegate.h"
#include "App/MenuBarItem.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList names(const std::vector<AppDelegate::Step>& steps)
{
    QStringList list;
    for (const auto& step : steps)
        list.append(QString::fromLatin1(step.name));
    return list;
}

} // namespace

// The start-up order, and what the demo leaves out.
class TestAppDelegate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The demo writes its settings and sample files; they go to the test's folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { qunsetenv("QUILLMERE_SHOWCASE"); }

    // Every step by name, so that a dropped or moved step fails.
    void launchOrder()
    {
        const QStringList order{"battery", "media", "clipboard", "notchManager", "audioOutput",
                                "hotkeyHandler", "hotkeys", "agenda", "downloads", "inbox", "siriWatch",
                                "pocket", "lockWatch", "menuBarItem", "installer", "leftovers"};
        QCOMPARE(names(AppDelegate::launchSteps(false)), order);
        QCOMPARE(names(AppDelegate::launchSteps(true)), (QStringList{"notchManager", "showcase"}));
    }

    void terminateOrder()
    {
        const QStringList order{"media", "mixer", "tasks", "settings"};
        QCOMPARE(names(AppDelegate::terminateSteps()), order);
    }

    void demoInstallsNoMenuBarItem()
    {
        qputenv("QUILLMERE_SHOWCASE", "");
        // The demo's sample files go to the test's own private folder.
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        QCOMPARE(MenuBarItem::shared().item(), nullptr);
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appDelegate.moc"
