#include "Island/NotchController.h"
#include "Island/NotchState.h"
#include "Settings/Window/PageList.h"
#include "Settings/Window/SettingsWindow.h"
#include "Settings/Window/SidebarRow.h"
#include "helpers/TestDesktop.h"

#include <QtTest>

// The settings window beside the island on a real X server, under the window manager the
// environment's QUILLMERE_TEST_WM names, driven by xdotool.
class TestSettingsBesideIsland : public QObject {
    Q_OBJECT
private:
    TestDesktop desktop_;
    NotchController* island_ = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        QVERIFY(desktop_.start());
        island_ = startIslands();
        QVERIFY(island_);
        SettingsWindow::shared().show();
        QVERIFY(QTest::qWaitForWindowActive(SettingsWindow::shared().window(), 10000));
    }

    void cleanupTestCase() { QVERIFY(desktop_.stop()); }

    // Escape closes the island with the pointer still on it, and the hand goes straight on to
    // the sidebar: its first click opens the page, though it comes before the program has seen
    // the pointer leave the island.
    void firstClickAfterEscapeOpensThePage()
    {
        SettingsRoot* root = SettingsWindow::shared().root();
        QCOMPARE(root->nav().page(), SettingsPage::general);
        pointTo(QPoint(960, 6));
        QTRY_VERIFY_WITH_TIMEOUT(island_->state().isOpen(), 3000);
        xdotool({"key", "Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(!island_->state().isOpen(), 3000);
        SidebarRow* music = nullptr;
        for (SidebarRow* row : root->pageList()->rows())
            if (row->page() == SettingsPage::music)
                music = row;
        QVERIFY(music);
        const QPoint at = music->mapToGlobal(music->rect().center());
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(root->nav().page(), SettingsPage::music, 3000);
    }
};

QTEST_MAIN(TestSettingsBesideIsland)
#include "tst_settingsBesideIsland.moc"
