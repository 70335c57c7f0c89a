#include "Island/NotchController.h"
#include "Island/NotchGeometry.h"
#include "Island/NotchRoot.h"
#include "Island/NotchShape.h"
#include "Island/NotchState.h"
#include "Kit/GlassSurface.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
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

#include <algorithm>
#include <memory>
#include <vector>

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


// The island under a notch on a 1920-point screen, in its 1240 × 880 window, animating.
struct Island {
    explicit Island(MenuStyle style)
    {
        Media::shared().setShowcase(std::nullopt, {}, {});
        Shelf::shared().clear();
        Motion::setAnimationsOff(false);
        settings.config.setMenuStyle(style);
        state = std::make_unique<NotchState>(settings.config, settings.store);
        state->setCenterX(620);
        state->setScreenWidth(1920);
        state->setHasNotch(true);
        state->setNotch(QSizeF(200, 32));
        root = std::make_unique<NotchRoot>(*state, settings.config);
        root->resize(1240, 880);
        root->show();
    }
    ~Island() { Motion::setAnimationsOff(true); }

    VirtualFrames frames;
    TempConfig settings;
    std::unique_ptr<NotchState> state;
    std::unique_ptr<NotchRoot> root;
};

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
        // The island's window on a 1920-point screen.
        const QRect window = NotchGeometry::panelFrame(QRectF(0, 0, 1920, 1080)).toAlignedRect();
        state.setCenterX(window.width() / 2.0);
        state.setScreenWidth(1920);
        state.setHasNotch(true);
        state.setNotch(QSizeF(200, 32));
        state.setOpen(open);
        NotchRoot root{state, settings.config};
        root.resize(window.size());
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

    // The shadow passes through the same stepped corners on every opening and closing, and the
    // island rests at the same two outlines: after the first round trip in a menu style, the next
    // one draws only from the kept blurs and pictures.
    void aSecondRoundTripDrawsFromKept_data()
    {
        QTest::addColumn<MenuStyle>("style");
        QTest::newRow("compact") << MenuStyle::compact;
        QTest::newRow("icons") << MenuStyle::icons;
        QTest::newRow("dots") << MenuStyle::dots;
        QTest::newRow("notch") << MenuStyle::notch;
    }

    void aSecondRoundTripDrawsFromKept()
    {
        QFETCH(MenuStyle, style);
        Island island{style};
        QImage screen(QSize(1240, 440) * 2, QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(2);
        // Each display frame of the springs is drawn, as the window draws it.
        const auto play = [&](bool open) {
            const Curve curve = open ? NotchController::openCurve(MotionSpeed::normal)
                                     : NotchController::closeCurve(MotionSpeed::normal);
            withAnimation(curve, [&] { island.state->setOpen(open); });
            for (int frame = 0; frame < 90; ++frame) {
                island.frames.advance(1.0 / 60);
                QPainter painter(&screen);
                island.root->render(&painter, QPoint(), QRegion(0, 0, 1240, 440));
            }
        };
        play(true);
        play(false);
        const int first = island.root->shadowLook().blurs();
        const int rests = island.root->restsDrawn();
        QVERIFY(first > 0);
        QVERIFY(rests >= 2);
        play(true);
        play(false);
        QCOMPARE(island.root->shadowLook().blurs(), first);
        QCOMPARE(island.root->restsDrawn(), rests);
    }

    // At rest a repaint copies only the rows it exposes of the island's kept picture: the island
    // repainted in parts is the island painted whole.
    void restRepaintedInParts()
    {
        Island island{MenuStyle::compact};
        withoutAnimation([&] { island.state->setOpen(true); });
        island.frames.advance(2);
        // At the window's own ratio, as the screen repaints it.
        const auto canvas = [] {
            QImage image(QSize(1240, 440), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        };
        QImage whole = canvas();
        island.root->render(&whole, QPoint(), QRegion(0, 0, 1240, 440));
        QImage parts = canvas();
        for (const QRect& part : {QRect(0, 0, 1240, 37), QRect(0, 37, 700, 200), QRect(700, 37, 540, 200), QRect(0, 237, 1240, 203)})
            island.root->render(&parts, part.topLeft(), QRegion(part));
        QCOMPARE(parts, whole);
        // And the copy sits where the island is.
        const QRect body = island.root->outline().boundingRect().toAlignedRect();
        for (const QPoint inside : {QPoint(body.left() + 30, body.center().y()), QPoint(body.right() - 30, body.center().y())})
            QVERIFY(qAlpha(parts.pixel(inside)) > 100);
        QCOMPARE(qAlpha(parts.pixel(body.right() + 40, 10)), 0);
    }

    // The last frames of the opening spring move the outline by less than a sixteenth of a pixel:
    // beside the island, where only its shadow draws, they repaint nothing until it rests.
    void unseenStepsRepaintNothing()
    {
        Island island{MenuStyle::notch};
        QVERIFY(QTest::qWaitForWindowExposed(island.root.get()));
        settle();
        Repaints repaints;
        island.root->installEventFilter(&repaints);

        withAnimation(NotchController::openCurve(MotionSpeed::normal), [&] { island.state->setOpen(true); });
        std::vector<std::pair<QPainterPath, QRegion>> seen;
        for (int frame = 0; frame < 120; ++frame) {
            repaints.region = QRegion();
            island.frames.advance(1.0 / 60);
            QCoreApplication::sendPostedEvents();
            seen.emplace_back(island.root->outline(), repaints.region);
        }
        const QPainterPath rest = island.root->outline();
        const QRect beside = QRectF(rest.boundingRect().right() + 8, 10, 12, 10).toAlignedRect();
        // From the first frame that stays within half the unseen distance of the resting outline.
        size_t tail = seen.size();
        while (tail > 0 && !NotchRoot::outlineMoved(seen[tail - 1].first, rest, NotchRoot::unseen / 2))
            --tail;
        QVERIFY2(seen.size() - tail >= 4, "the spring has no unseen steps to skip");
        const auto repainted = std::count_if(seen.begin() + qsizetype(tail), seen.end(),
            [&](const auto& frame) { return frame.second.intersects(beside); });
        // At most the frame that enters the last sixteenth, and the one at rest.
        QVERIFY2(repainted <= 2, qPrintable(QString("%1 of %2 unseen steps repainted").arg(repainted).arg(seen.size() - tail)));
    }

    // The opening spring comes to rest once what is left of it does not show, within half a
    // pixel of the resting outline; it is not swung on unseen for a fifth of a second more.
    void theOpeningRestsOnceTheRestDoesNotShow()
    {
        Island island{MenuStyle::notch};
        withAnimation(NotchController::openCurve(MotionSpeed::normal), [&] { island.state->setOpen(true); });
        std::vector<QPainterPath> laidOut;
        connect(island.root.get(), &NotchRoot::outlineChanged, this, [&] { laidOut.push_back(island.root->outline()); });
        int frames = 0;
        for (size_t seen = 0; frames < 120; ++frames) {
            seen = laidOut.size();
            island.frames.advance(1.0 / 60);
            if (laidOut.size() == seen && frames > 0)
                break;
        }
        QVERIFY2(frames < 45, qPrintable(QString("still moving after %1 frames").arg(frames)));
        QVERIFY(laidOut.size() >= 3);
        const QPainterPath& rest = laidOut.back();
        const QPainterPath& lastMoving = laidOut[laidOut.size() - 2];
        QVERIFY(!NotchRoot::outlineMoved(lastMoving, rest, NotchRoot::settled));
    }

    // While the opening spring moves both the size and the shape, each frame lays the island out
    // once; at rest the island is laid out at its resting outline.
    void aFrameLaysOutOnce()
    {
        Island island{MenuStyle::compact};
        withAnimation(NotchController::openCurve(MotionSpeed::normal), [&] { island.state->setOpen(true); });
        int layouts = 0;
        connect(island.root.get(), &NotchRoot::outlineChanged, this, [&] { ++layouts; });
        for (int frame = 1; frame <= 10; ++frame) {
            layouts = 0;
            island.frames.advance(1.0 / 60);
            QVERIFY2(layouts == 1, qPrintable(QString("frame %1 laid out %2 times").arg(frame).arg(layouts)));
        }
        island.frames.advance(2);
        const QSizeF open = island.state->openSize();
        const double ear = NotchRoot::earOf(true, Live::none);
        const QRectF body(620 - open.width() / 2 - ear, 0, open.width() + 2 * ear, open.height());
        QCOMPARE(island.root->outline(), (NotchShape{ear, island.state->radius(Live::none)}.path(body)));
    }

    // Every frame of an opening cuts each piece of the content, and a picture fading in over its
    // piece, to the whole pixels round the outline of that frame.
    void piecesAreCutToTheFramesOutline()
    {
        Island island{MenuStyle::compact};
        withAnimation(NotchController::openCurve(MotionSpeed::normal), [&] { island.state->setOpen(true); });
        QWidget* content = island.root->openView()->parentWidget();
        bool pictureOverItsPiece = false;
        for (int frame = 1; frame <= 12; ++frame) {
            island.frames.advance(1.0 / 60);
            settle();
            const QRegion clip = NotchRoot::clipRegion(island.root->outline().toFillPolygon().toPolygon());
            for (QWidget* piece : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                const QRegion cut = clip.translated(-piece->pos()) & piece->rect();
                QCOMPARE(piece->mask(), cut.isEmpty() ? QRegion(-1, -1, 1, 1) : cut);
                if (auto* layer = qobject_cast<TransitionLayer*>(piece))
                    pictureOverItsPiece |= layer->target() && layer->geometry() == layer->target()->geometry();
            }
        }
        QVERIFY(pictureOverItsPiece);
    }

    // Between two frames the island reads as it was laid out for the last one (its cut, its
    // layers and its rim agree on one outline); the next frame moves it on.
    void readsAsLaidOutForTheFrame()
    {
        Island island{MenuStyle::notch};
        withAnimation(NotchController::openCurve(MotionSpeed::normal), [&] { island.state->setOpen(true); });
        island.frames.advance(3.0 / 60);
        const QPainterPath drawn = island.root->outline();
        const QSizeF size = island.root->bodySize();
        const double ear = island.root->ear();
        island.frames.advance(0.5 / 60);
        QCOMPARE(island.root->outline(), drawn);
        QCOMPARE(island.root->bodySize(), size);
        QCOMPARE(island.root->ear(), ear);
        island.frames.advance(0.5 / 60);
        QVERIFY(island.root->outline() != drawn);
        QVERIFY(island.root->bodySize() != size);
    }

    // Drawn live, the glass and the fill go down as one gradient, over the shadow's plain middle
    // together with it: at every height it matches the layers drawn in turn, within a step of
    // rounding.
    void liveStackMatchesTheLayers_data()
    {
        QTest::addColumn<double>("glass");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("shade");
        QTest::newRow("glass") << 1.0 << 0.0 << 0.65 << 0.0;
        QTest::newRow("clear glass") << 1.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("glass giving way to black") << 0.4 << 0.6 << 0.65 << 0.0;
        QTest::newRow("black") << 0.0 << 1.0 << 0.65 << 0.0;
        QTest::newRow("glass over the shadow") << 1.0 << 0.0 << 0.65 << 0.38;
        QTest::newRow("clear glass over a fading shadow") << 1.0 << 0.0 << 1.0 << 0.1;
        QTest::newRow("glass giving way to black over the shadow") << 0.4 << 0.6 << 0.65 << 0.38;
    }
    void liveStackMatchesTheLayers()
    {
        QFETCH(double, glass);
        QFETCH(double, fill);
        QFETCH(double, level);
        QFETCH(double, shade);
        const QRect body(0, 0, 4, 200);
        QImage layers(body.size(), QImage::Format_ARGB32_Premultiplied);
        layers.fill(Qt::transparent);
        QPainter painter(&layers);
        painter.fillRect(body, QColor::fromRgbF(0, 0, 0, float(shade)));
        painter.setOpacity(glass);
        GlassSurface::paint(painter, body, level);
        painter.setOpacity(1);
        painter.fillRect(body, QColor::fromRgbF(0, 0, 0, float(fill)));
        painter.end();
        for (int y = 0; y < body.height(); y += 7) {
            const QRgb drawn = layers.pixel(1, y);
            const QRgb stacked = NotchRoot::stackedAt((y + 0.5) / body.height(), glass, fill, level, shade).rgba64().premultiplied().toArgb32();
            for (const int shift : {0, 8, 16, 24})
                QVERIFY2(std::abs(int((drawn >> shift) & 0xff) - int((stacked >> shift) & 0xff)) <= 2,
                         qPrintable(QString("row %1: %2 drawn, %3 stacked").arg(y).arg(drawn, 8, 16).arg(stacked, 8, 16)));
        }
    }

    void plainInside_data()
    {
        QTest::addColumn<QRectF>("body");
        QTest::addColumn<double>("ear");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QRect>("inside");
        // Off the ears and corners (12 + 30 + 23 each side), 8 + 23 down from the top, and the
        // shadow's reach above its edge cast 8 below the bottom.
        QTest::newRow("open island") << QRectF(100, 0, 600, 200) << 12.0 << 30.0 << QRect(165, 31, 470, 154);
        QTest::newRow("half points round inward") << QRectF(100.5, 0, 600, 200.5) << 12.0 << 30.0 << QRect(166, 31, 469, 154);
        QTest::newRow("low: nothing plain") << QRectF(100, 0, 600, 40) << 8.0 << 12.0 << QRect();
        QTest::newRow("narrow: nothing plain") << QRectF(100, 0, 120, 200) << 12.0 << 30.0 << QRect();
    }
    void plainInside()
    {
        QFETCH(QRectF, body);
        QFETCH(double, ear);
        QFETCH(double, radius);
        QFETCH(QRect, inside);
        QCOMPARE(NotchRoot::plainInside(body, {ear, radius}, 23, QPointF(0, 8)), inside);
    }

    void outlineMoved_data()
    {
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<bool>("moved");
        QTest::newRow("still") << QPointF(0, 0) << false;
        QTest::newRow("a thirty-second across") << QPointF(1.0 / 32, 0) << false;
        QTest::newRow("a thirty-second down") << QPointF(0, -1.0 / 32) << false;
        QTest::newRow("a sixteenth") << QPointF(1.0 / 16, 0) << true;
        QTest::newRow("a point down") << QPointF(0, 1) << true;
    }

    void outlineMoved()
    {
        QFETCH(QPointF, shift);
        QFETCH(bool, moved);
        const QPainterPath outline = NotchShape{12, 24}.path(QRectF(300, 0, 640, 200));
        QPainterPath bent = outline;
        // One point alone moves, as the bottom corners do while the island grows.
        const int corner = bent.elementCount() / 2;
        bent.setElementPositionAt(corner, bent.elementAt(corner).x + shift.x(), bent.elementAt(corner).y + shift.y());
        QCOMPARE(NotchRoot::outlineMoved(outline, bent, 1.0 / 16), moved);
        QVERIFY(NotchRoot::outlineMoved(outline, NotchShape{12, 24}.path(QRectF(300, 0, 640, 120)), 1.0 / 16));
    }

private:
    FakePowerSources power_;
};

QTEST_MAIN(TestIslandRepaint)
#include "tst_islandRepaint.moc"
