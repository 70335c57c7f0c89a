#include "Island/NotchController.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Motion/Motion.h"
#include "Services/Media.h"
#include "Services/Shelf.h"
#include "fakes/FakePowerSources.h"
#include "fakes/TempConfig.h"
#include "fakes/Tracks.h"
#include "fakes/VirtualFrames.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects what the island's own widget is asked to repaint.
struct Repaints : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// A change repaints round the island (its outline, shadow reach and what moved inside), never
// the whole window the island hangs in.
class TestIslandRepaint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        PowerSources::install(&power_);
        Motion::setAnimationsOff(true);
    }

    void changesRepaintRoundTheIsland_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("moves");
        QTest::newRow("closed, a track starts: the island grows") << false << true;
        QTest::newRow("closed, the tray fills: nothing drawn moves") << false << false;
        QTest::newRow("open, the tray fills") << true << false;
    }

    void changesRepaintRoundTheIsland()
    {
        QFETCH(bool, open);
        QFETCH(bool, moves);
        Media::shared().setShowcase(std::nullopt, {}, {});
        Shelf::shared().clear();
        TempConfig settings;
        NotchState state{settings.config, settings.store};
        state.setCenterX(620);
        state.setScreenWidth(1920);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        state.setOpen(open);
        NotchRoot root{state, settings.config};
        root.resize(1240, 880);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        settle();
        const QRectF before = root.outline().boundingRect();
        Repaints repaints;
        root.installEventFilter(&repaints);

        QTemporaryDir folder;
        if (moves) {
            Media::shared().setShowcase(playingTrack("Instant Crush", "Daft Punk"), {}, {});
        } else {
            for (const char* name : {"a.png", "b.png", "c.png"}) {
                QFile file(folder.filePath(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                Shelf::shared().add({QUrl::fromLocalFile(file.fileName())});
            }
        }
        settle();

        const QRectF after = root.outline().boundingRect();
        QCOMPARE(after != before, moves);
        // The shadow reaches 24 points beside and 32 below the outline.
        const QRect reach = before.united(after).adjusted(-24, 0, 24, 32).toAlignedRect();
        QVERIFY2(repaints.region.isEmpty() || reach.contains(repaints.region.boundingRect()),
                 qPrintable(QString("repainted %1,%2 %3x%4")
                                .arg(repaints.region.boundingRect().x())
                                .arg(repaints.region.boundingRect().y())
                                .arg(repaints.region.boundingRect().width())
                                .arg(repaints.region.boundingRect().height())));
    }

    // The shadow passes through the same stepped corners on every opening and closing: after the
    // first round trip in a menu style, the next one draws only from the kept blurs.
    void aSecondOpeningBlursNoShadow_data()
    {
        QTest::addColumn<MenuStyle>("style");
        QTest::newRow("compact") << MenuStyle::compact;
        QTest::newRow("icons") << MenuStyle::icons;
        QTest::newRow("dots") << MenuStyle::dots;
        QTest::newRow("notch") << MenuStyle::notch;
    }

    void aSecondOpeningBlursNoShadow()
    {
        QFETCH(MenuStyle, style);
        Media::shared().setShowcase(std::nullopt, {}, {});
        Shelf::shared().clear();
        Motion::setAnimationsOff(false);
        VirtualFrames frames;
        TempConfig settings;
        settings.config.setMenuStyle(style);
        NotchState state{settings.config, settings.store};
        state.setCenterX(620);
        state.setScreenWidth(1920);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        NotchRoot root{state, settings.config};
        root.resize(1240, 880);
        root.show();
        QImage screen(QSize(1240, 440) * 2, QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(2);
        // Each display frame of the springs is drawn, as the window draws it.
        const auto play = [&](bool open) {
            const Curve curve = open ? NotchController::openCurve(MotionSpeed::normal)
                                     : NotchController::closeCurve(MotionSpeed::normal);
            withAnimation(curve, [&] { state.setOpen(open); });
            for (int frame = 0; frame < 90; ++frame) {
                frames.advance(1.0 / 60);
                QPainter painter(&screen);
                root.render(&painter, QPoint(), QRegion(0, 0, 1240, 440));
            }
        };
        play(true);
        play(false);
        const int first = root.shadowLook().blurs();
        QVERIFY(first > 0);
        play(true);
        play(false);
        QCOMPARE(root.shadowLook().blurs(), first);
        Motion::setAnimationsOff(true);
    }

private:
    FakePowerSources power_;
};

QTEST_MAIN(TestIslandRepaint)
#include "tst_islandRepaint.moc"
