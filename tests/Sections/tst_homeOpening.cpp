#include "App/SectionMaker.h"
#include "Island/NotchPanel.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "Kit/Scroll.h"
#include "Model/HomeLayout.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Platform/SoundServer.h"
#include "Sections/Home/HomeRow.h"
#include "Sections/Home/HomeView.h"
#include "Sections/Home/WidgetBody.h"
#include "Sections/Home/WidgetSlot.h"
#include "Sections/Home/Widgets/WeatherWidget.h"
#include "fakes/CalendarRig.h"
#include "fakes/FakeLocator.h"
#include "fakes/FakeSoundServer.h"
#include "fakes/IslandRig.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

using Row = QList<Widget>;

QString names(const Row& row)
{
    QStringList out;
    for (Widget widget : row)
        out.append(rawValue(widget));
    return out.join(", ");
}

// An island with the program's own sections, its springs and transitions running.
struct OpeningRig : IslandRig {
    OpeningRig()
    {
        SectionViews::install(SectionMaker::make);
        Motion::setAnimationsOff(false);
    }
    ~OpeningRig()
    {
        Motion::setAnimationsOff(true);
        SectionViews::install({});
    }
    HomeView* home() const
    {
        for (HomeView* view : controller->panel().findChildren<HomeView*>())
            if (view->isVisibleTo(&controller->panel()))
                return view;
        return nullptr;
    }

    FakeLocator locator;
    CalendarRig calendar;
};

} // namespace

class TestHomeOpening : public QObject {
    Q_OBJECT
    // The shared sound services keep the server they start with: this one outlives every test.
    FakeSoundServer sound_;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Motion::setAnimationsOff(true);
        SoundServer::install(&sound_);
    }

    // Opening on Home builds every slot once and shows each widget whole, whatever stands
    // beside the weather, whose first face comes without a transition.
    void opensWithEveryWidget_data()
    {
        QTest::addColumn<Row>("row");
        const std::vector<Widget> cases = allCases<Widget>();
        const Row every(cases.begin(), cases.end());
        for (Widget other : every) {
            if (other == Widget::weather)
                continue;
            const Row pair{Widget::weather, other};
            QTest::newRow(qPrintable(names(pair))) << pair;
            const Row after{other, Widget::weather};
            QTest::newRow(qPrintable(names(after))) << after;
        }
        QTest::newRow("every widget") << every;
    }
    void opensWithEveryWidget()
    {
        QFETCH(Row, row);
        OpeningRig rig;
        rig.config.setWidgets(row);
        rig.controller->show(Pane::home);
        rig.frames.advance(1.5);
        QCoreApplication::processEvents();
        rig.frames.advance(0.5);

        QVERIFY(rig.state.isOpen());
        HomeView* home = rig.home();
        QVERIFY(home);
        const QList<WidgetSlot*>& slots = home->row()->slots();
        QCOMPARE(slots.size(), row.size());
        QCOMPARE(rig.controller->panel().findChildren<WidgetSlot*>().size(), row.size());
        for (int i = 0; i < row.size(); ++i) {
            QCOMPARE(slots[i]->widget(), row[i]);
            QVERIFY(slots[i]->body()->isVisible() && !slots[i]->body()->aside());
        }
        const QList<WeatherWidget*> weathers = rig.controller->panel().findChildren<WeatherWidget*>();
        QCOMPARE(weathers.size(), 1);
        QVERIFY(weathers[0]->face()->isVisible());
        QCOMPARE(weathers[0]->findChildren<TransitionLayer*>().size(), 0);
    }

    // The open island and the Home row's visible part lie wholly inside the island's window on
    // every screen; a row wider than the island may grow scrolls.
    void wideRowsFitTheWindow_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<Row>("row");
        QTest::addColumn<bool>("scrolls");
        const std::vector<Widget> cases = allCases<Widget>();
        const Row every(cases.begin(), cases.end());
        const Row three{Widget::player, Widget::pulse, Widget::week};
        const Row five{Widget::player, Widget::pulse, Widget::week, Widget::timer, Widget::tasks};
        const Row six{Widget::player, Widget::pulse, Widget::week, Widget::timer, Widget::tasks, Widget::volume};
        for (const QSizeF screen : {QSizeF(1280, 800), QSizeF(1920, 1080), QSizeF(2560, 1440)}) {
            const QString size = QString::number(screen.width());
            const double most = screen.width() - 96;
            QTest::newRow(qPrintable(size + ", nothing")) << screen << Row{} << false;
            QTest::newRow(qPrintable(size + ", three")) << screen << three << (HomeLayout::width(three) > most);
            QTest::newRow(qPrintable(size + ", five")) << screen << five << (HomeLayout::width(five) > most);
            QTest::newRow(qPrintable(size + ", six")) << screen << six << (HomeLayout::width(six) > most);
            QTest::newRow(qPrintable(size + ", every widget")) << screen << every << true;
        }
    }
    void wideRowsFitTheWindow()
    {
        QFETCH(QSizeF, screen);
        QFETCH(Row, row);
        QFETCH(bool, scrolls);
        OpeningRig rig;
        rig.screens.change({FakeScreens::plain(1, "Main", QRectF(QPointF(0, 0), screen))});
        rig.controller->layout();
        rig.config.setWidgets(row);
        rig.controller->show(Pane::home);
        rig.frames.advance(2);

        NotchPanel& panel = rig.controller->panel();
        const QRect window(QPoint(0, 0), panel.size());
        const NotchRoot* root = panel.findChild<NotchRoot*>();
        QVERIFY(root);
        // The window is as wide as the screen: only the widest island's shadow passes its edges.
        const QRect drawn = root->outline().boundingRect().toAlignedRect().translated(root->mapTo(&panel, QPoint(0, 0)));
        QVERIFY2(window.contains(drawn), qPrintable(QString("island %1..%2 in a window %3 wide")
            .arg(drawn.left()).arg(drawn.right()).arg(window.width())));
        HomeView* home = rig.home();
        QVERIFY(home);
        const QRect shown(home->scroll()->mapTo(&panel, QPoint(0, 0)), home->scroll()->size());
        QVERIFY(window.contains(shown));
        QCOMPARE(home->scroll()->area()->horizontalScrollBar()->maximum() > 0, scrolls);
        QCOMPARE(rig.state.contentSize().width(), std::min(HomeLayout::width(row), screen.width() - 96));
    }

    // A slot coming in takes a picture of itself; in a hidden window that lays out the whole
    // window, which resizes the row in the middle of its pass. The row still builds each slot
    // once.
    void hiddenRowBuildsEachSlotOnce()
    {
        TempConfig desk;
        VirtualFrames frames;
        NotchState state(desk.config, desk.store);
        QWidget window;
        auto* home = new HomeView(state, desk.config, &window);
        home->resize(900, 148);
        Motion::setAnimationsOff(false);
        withAnimation(Motion::soft, [&] { desk.config.setWidgets({Widget::notes, Widget::pulse}); });
        Motion::setAnimationsOff(true);
        // The slots of the widgets there before go once the event loop deletes them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(home->row()->slots().size(), 2);
        QCOMPARE(window.findChildren<WidgetSlot*>().size(), 2);
    }
};

QTEST_MAIN(TestHomeOpening)
#include "tst_homeOpening.moc"
