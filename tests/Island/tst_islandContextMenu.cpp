#include "Island/IslandContextMenu.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Motion/Motion.h"
#include "fakes/CalendarRig.h"
#include "fakes/FakePowerSources.h"
#include "fakes/TempConfig.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A closed island under a 200 × 32 notch, centred at x 400, whose closures record their calls.
struct Island : TempConfig {
    Island()
    {
        state.setCenterX(400);
        state.setScreenWidth(800);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        state.close = [this] { calls.append("close"); };
        state.beginEditing = [this] { calls.append("edit"); };
        state.openSettings = [this] { calls.append("settings"); };
        root.resize(800, 360);
        root.show();
    }
    CalendarRig calendar;
    NotchState state{config, store};
    NotchRoot root{state, config};
    QStringList calls;
};

QStringList texts(const QMenu& menu)
{
    QStringList all;
    for (const QAction* action : menu.actions())
        all.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return all;
}

QAction* actionAt(const QMenu& menu, int index) { return menu.actions().at(index); }

// The menu the root popped up on a right click at `point`, if any.
QMenu* rightClick(NotchRoot& root, QPoint point)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, root.mapToGlobal(point));
    QCoreApplication::sendEvent(&root, &event);
    return root.findChild<QMenu*>();
}

} // namespace

class TestIslandContextMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PowerSources::install(&power_);
        Motion::setAnimationsOff(true);
    }

    // Built afresh each time, the menu speaks the language in force when it opens.
    void entriesInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("en") << "en" << QStringList{"Edit widgets", "Open Settings", "|", "Quit Quillmere"};
        QTest::newRow("ru") << "ru" << QStringList{"Изменить разделы", "Открыть настройки", "|", "Выйти из Quillmere"};
    }
    void entriesInEachLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, entries);
        Island island;
        island.config.setLanguage(language);
        std::unique_ptr<QMenu> menu(IslandContextMenu::menu(island.state, &island.root));
        QCOMPARE(texts(*menu), entries);
        QVERIFY(!actionAt(*menu, 0)->icon().isNull());
        QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));
        island.config.setLanguage("en");
    }

    // Editing starts the edit mode only; the settings close the island before they open, so the
    // settings window does not come up behind an open island.
    void entriesCallTheirClosures_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("edit widgets") << 0 << QStringList{"edit"};
        QTest::newRow("open settings") << 1 << QStringList{"close", "settings"};
    }
    void entriesCallTheirClosures()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, calls);
        Island island;
        std::unique_ptr<QMenu> menu(IslandContextMenu::menu(island.state, &island.root));
        actionAt(*menu, entry)->trigger();
        QCOMPARE(island.calls, calls);
    }

    // A right click on the island opens the menu where the pointer is; one beside it leaves it
    // to whatever lies under the island's window.
    void rightClickOnTheIslandOnly()
    {
        Island island;
        const QPoint beside(60, 300);
        QVERIFY(!island.root.outline().contains(beside));
        QVERIFY(!rightClick(island.root, beside));

        const QPoint on(400, 10);
        QVERIFY(island.root.outline().contains(on));
        QPointer<QMenu> menu = rightClick(island.root, on);
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        QCOMPARE(texts(*menu).first(), QStringLiteral("Edit widgets"));
        QVERIFY(menu->geometry().contains(island.root.mapToGlobal(on)));
        menu->close();
        QTRY_VERIFY(!menu);
        QVERIFY(island.calls.isEmpty());
    }

private:
    FakePowerSources power_;
};

QTEST_MAIN(TestIslandContextMenu)
#include "tst_islandContextMenu.moc"
