#include "Kit/PlayerGlow.h"

#include "Kit/OutlineCut.h"

#include "Motion/Ticker.h"

#include "fakes/BusyPool.h"
#include "fakes/Render.h"
#include "fakes/VirtualFrames.h"

#include <QPainter>
#include <QtTest>

namespace {

QImage stripes()
{
    QImage cover(300, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&cover);
    painter.fillRect(0, 0, 100, 200, QColor(240, 60, 40));
    painter.fillRect(100, 0, 100, 200, QColor(40, 200, 90));
    painter.fillRect(200, 0, 100, 200, QColor(50, 80, 240));
    return cover;
}

// A playing glow with a cover and two colours filling a window of 700 × 300 points.
struct Panel {
    Panel()
    {
        window.resize(700, 300);
        glow = new PlayerGlow(stripes(), {Qt::red, Qt::blue}, true, &window);
        glow->resize(window.size());
    }
    QWidget window;
    PlayerGlow* glow;
};

// A playing glow shown in a window of `size`, cut to a rounded outline, with animations off.
struct CutPanel {
    CutPanel(const QSize& size, double radius)
    {
        Motion::setAnimationsOff(true);
        window.resize(size);
        glow = new PlayerGlow(stripes(), {QColor(240, 60, 40), QColor(50, 80, 240)}, true, &window);
        glow->resize(size);
        outline.addRoundedRect(QRectF(QPointF(), QSizeF(size)), radius, radius);
        glow->setClip(outline);
        window.show();
    }
    QWidget window;
    PlayerGlow* glow;
    QPainterPath outline;
};

bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

// The most any channel of a pixel differs between two pictures of one size.
int largestGap(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int shift : {0, 8, 16, 24})
                largest = std::max(largest, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    return largest;
}

}

class TestPlayerGlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::setAnimationsOff(false); }

    void pose_data()
    {
        QTest::addColumn<double>("drift");
        QTest::addColumn<double>("playing");
        QTest::addColumn<QList<double>>("alphas");
        QTest::addColumn<QList<double>>("cover");
        QTest::addColumn<QList<double>>("spots");
        const double w = 700, h = 300;
        // alphas: wash ends; cover: scale x, scale y, angle, opacity;
        // spots: one x, y, opacity, two x, y, opacity.
        QTest::newRow("playing, drifted") << 1.0 << 1.0 << QList<double>{0.34, 0.26}
                                          << QList<double>{w / 96 * 1.75, h / 96 * 2.3, 7, 0.62}
                                          << QList<double>{w * 0.32, -10, 0.5, w * -0.34, 26, 0.3};
        QTest::newRow("playing, resting") << 0.0 << 1.0 << QList<double>{0.34, 0.26}
                                          << QList<double>{w / 96 * 1.55, h / 96 * 2.0, -7, 0.4}
                                          << QList<double>{w * -0.30, 24, 0.28, w * 0.26, -6, 0.48};
        QTest::newRow("paused, drifted") << 1.0 << 0.0 << QList<double>{0.16, 0.12}
                                         << QList<double>{w / 96 * 1.75, h / 96 * 2.3, 7, 0.22}
                                         << QList<double>{w * 0.32, -10, 0.12, w * -0.34, 26, 0.1};
        QTest::newRow("paused, resting") << 0.0 << 0.0 << QList<double>{0.16, 0.12}
                                         << QList<double>{w / 96 * 1.55, h / 96 * 2.0, -7, 0.22}
                                         << QList<double>{w * -0.30, 24, 0.12, w * 0.26, -6, 0.1};
        QTest::newRow("half way both") << 0.5 << 0.5 << QList<double>{0.25, 0.19}
                                       << QList<double>{w / 96 * 1.65, h / 96 * 2.15, 0, 0.365}
                                       << QList<double>{w * 0.01, 7, 0.255, w * -0.04, 10, 0.245};
    }
    void pose()
    {
        QFETCH(double, drift);
        QFETCH(double, playing);
        QFETCH(QList<double>, alphas);
        QFETCH(QList<double>, cover);
        QFETCH(QList<double>, spots);
        const PlayerGlow::Pose p = PlayerGlow::pose(drift, playing, QSizeF(700, 300));
        const QList<double> got{p.firstAlpha, p.secondAlpha, p.coverScale.width(), p.coverScale.height(),
            p.coverAngle, p.coverOpacity, p.spotOneOffset.x(), p.spotOneOffset.y(), p.spotOneOpacity,
            p.spotTwoOffset.x(), p.spotTwoOffset.y(), p.spotTwoOpacity};
        const QList<double> want = alphas + cover + spots;
        for (int i = 0; i < want.size(); ++i)
            QVERIFY2(near(got[i], want[i]), qPrintable(QString("%1: %2 vs %3").arg(i).arg(got[i]).arg(want[i])));
        QCOMPARE(p.spotOneDiameter, 450.0);
        QCOMPARE(p.spotTwoDiameter, 360.0);
    }

    void tints_data()
    {
        QTest::addColumn<QList<QColor>>("colors");
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<QColor>("spotOne");
        QTest::addColumn<QColor>("spotTwo");
        const QColor a(Qt::red), b(Qt::blue), none;
        QTest::newRow("none: clear wash, white spots") << QList<QColor>{} << none << none << QColor(Qt::white)
                                                       << QColor(Qt::white);
        QTest::newRow("one serves both") << QList<QColor>{a} << a << a << a << a;
        QTest::newRow("two") << QList<QColor>{a, b} << a << b << a << b;
        QTest::newRow("a third is left out") << QList<QColor>{a, b, QColor(Qt::green)} << a << b << a << b;
    }
    void tints()
    {
        QFETCH(QList<QColor>, colors);
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(QColor, spotOne);
        QFETCH(QColor, spotTwo);
        const PlayerGlow::Tints t = PlayerGlow::tints(colors);
        QCOMPARE(t.first.value_or(QColor()), first);
        QCOMPARE(t.second.value_or(QColor()), second);
        QCOMPARE(t.spotOne, spotOne);
        QCOMPARE(t.spotTwo, spotTwo);
    }

    // The drift begins when the glow shows, swings for as long as it stays, stops when hidden
    // and starts from its resting pose when shown again.
    void driftRunsWhileShown()
    {
        VirtualFrames frames;
        Panel panel;
        QWidget& window = panel.window;
        PlayerGlow* glow = panel.glow;
        QCOMPARE(glow->drift(), 0.0);
        window.show();
        QCOMPARE(glow->drift(), 0.0);
        QCOMPARE(frames.runningCount(), 1);
        frames.advance(PlayerGlow::driftDuration / 2);
        QVERIFY(std::abs(glow->drift() - 0.5) < 0.01);
        frames.advance(PlayerGlow::driftDuration / 2);
        QVERIFY(glow->drift() > 0.99);
        frames.advance(PlayerGlow::driftDuration * 11);
        QVERIFY(glow->drift() < 0.01);
        QCOMPARE(frames.runningCount(), 1);
        glow->hide();
        QCOMPARE(glow->drift(), 0.0);
        // The frame already asked for ends the timer.
        frames.advance(PlayerGlow::longestWait);
        QCOMPARE(frames.runningCount(), 0);
        glow->show();
        QCOMPARE(glow->drift(), 0.0);
        frames.advance(0.5);
        QVERIFY(glow->drift() > 0);
    }

    // Pausing fades the strengths over 0.9 s while the drift goes on.
    void pausingFadesOverItsDuration()
    {
        VirtualFrames frames;
        QWidget window;
        auto* glow = new PlayerGlow(QImage(), {}, true, &window);
        window.show();
        glow->setPlaying(false);
        QCOMPARE(glow->playingShare(), 1.0);
        frames.advance(PlayerGlow::playingDuration / 2);
        QVERIFY(std::abs(glow->playingShare() - 0.5) < 0.05);
        const double midDrift = glow->drift();
        frames.advance(PlayerGlow::playingDuration / 2 + 0.02);
        QCOMPARE(glow->playingShare(), 0.0);
        QVERIFY(glow->drift() > midDrift);
    }

    // A change shows once an edge of a layer has moved 12 points or a strength has changed by 2
    // levels of 255.
    void differs_data()
    {
        QTest::addColumn<QPointF>("spotMove");
        QTest::addColumn<double>("spotGrowth");
        QTest::addColumn<double>("turn");
        QTest::addColumn<double>("strength");
        QTest::addColumn<bool>("shows");
        QTest::newRow("nothing") << QPointF() << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("a spot short of a step") << QPointF(8.4, 8.4) << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("a spot a step") << QPointF(0, -12) << 0.0 << 0.0 << 0.0 << true;
        QTest::newRow("a spot's edge grows short of a step") << QPointF() << 23.0 << 0.0 << 0.0 << false;
        QTest::newRow("a spot's edge grows a step") << QPointF() << 24.0 << 0.0 << 0.0 << true;
        // The cover's corners lie some 660 points from the middle of a 700-point panel.
        QTest::newRow("the cover turns a tenth of a degree") << QPointF() << 0.0 << 0.1 << 0.0 << false;
        QTest::newRow("the cover turns a degree and a half") << QPointF() << 0.0 << 1.5 << 0.0 << true;
        QTest::newRow("a strength short of 2 levels") << QPointF() << 0.0 << 0.0 << 1.9 / 255 << false;
        QTest::newRow("a strength 2 levels") << QPointF() << 0.0 << 0.0 << 2.01 / 255 << true;
    }
    void differs()
    {
        QFETCH(QPointF, spotMove);
        QFETCH(double, spotGrowth);
        QFETCH(double, turn);
        QFETCH(double, strength);
        QFETCH(bool, shows);
        const PlayerGlow::Pose from = PlayerGlow::pose(0.5, 1, QSizeF(700, 300));
        PlayerGlow::Pose to = from;
        to.spotOneOffset += spotMove;
        to.spotTwoDiameter += spotGrowth;
        to.coverAngle += turn;
        to.spotTwoOpacity -= strength;
        QCOMPARE(PlayerGlow::differs(from, to), shows);
        QCOMPARE(PlayerGlow::differs(to, from), shows);
    }

    // Over a swing the light is drawn anew only as it moves a step, far fewer times than the
    // display's frames, never jumping more than a step and a frame's move, and it reaches the
    // end of its way; where the swing turns, the window waits several frames between two.
    void drawsOnlyTheStepsThatShow()
    {
        VirtualFrames frames;
        Panel panel;
        QWidget& window = panel.window;
        PlayerGlow* glow = panel.glow;
        window.show();
        QVERIFY(Ticker::of(glow).interval() > 2.5 / 60);
        const QSizeF size(700, 300);
        PlayerGlow::Pose drawn = PlayerGlow::pose(glow->drawnDrift(), 1, size);
        int drawings = 0;
        const int displayFrames = int(PlayerGlow::driftDuration * 60);
        for (int frame = 0; frame < displayFrames; ++frame) {
            frames.advance(1.0 / 60);
            const PlayerGlow::Pose now = PlayerGlow::pose(glow->drawnDrift(), 1, size);
            if (now.spotOneOffset == drawn.spotOneOffset)
                continue;
            ++drawings;
            // The fastest layer moves some 3 points a frame in the middle of the swing.
            const double moved = QLineF(drawn.spotOneOffset, now.spotOneOffset).length();
            QVERIFY2(moved < 2 * PlayerGlow::driftStep, qPrintable(QString::number(moved)));
            drawn = now;
        }
        QVERIFY2(drawings > 20 && drawings < displayFrames / 4, qPrintable(QString::number(drawings)));
        frames.advance(PlayerGlow::longestWait);
        QVERIFY2(glow->drawnDrift() > 0.99, qPrintable(QString::number(glow->drawnDrift())));
    }

    // A repaint of a small part copies that part of the light as a whole repaint draws it, cut
    // smoothly to the outline as a clip to it would.
    void partsMatchTheWhole()
    {
        CutPanel panel(QSize(300, 120), 30);
        PlayerGlow* glow = panel.glow;
        const auto render = [&](const QRegion& region) {
            QImage image(600, 240, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            glow->render(&image, QPoint(), region);
            return image;
        };
        const QImage whole = render(QRegion(glow->rect()));
        const QRect part(40, 30, 50, 20);
        // Rendered from the part's top left.
        const QImage piece = render(QRegion(part));
        QCOMPARE(piece.copy(QRect(QPoint(), part.size() * 2)), whole.copy(QRect(part.topLeft() * 2, part.size() * 2)));

        QImage clipped(600, 240, QImage::Format_ARGB32_Premultiplied);
        clipped.setDevicePixelRatio(2);
        clipped.fill(Qt::transparent);
        {
            QPainter painter(&clipped);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(panel.outline);
            glow->paint(painter, glow->rect());
        }
        QVERIFY2(largestGap(whole, clipped) <= 2, qPrintable(QString::number(largestGap(whole, clipped))));
        QCOMPARE(qAlpha(whole.pixel(1, 1)), 0);
        QVERIFY(qAlpha(whole.pixel(300, 120)) > 0);
    }

    // A step of the light, drawn anew over an island with the sound panel open, is blended on
    // the painting thread: it comes many times a second.
    void stepIsDrawnOnThisThread()
    {
        CutPanel panel(QSize(480, 360), 32);
        // At the ratio the window itself is shown at, so that the outline's cut is made once.
        Render::toImage(panel.window, 1);
        panel.glow->setColors({QColor(40, 200, 90), QColor(200, 40, 200)});
        const BusyPool pool;
        Render::toImage(panel.window, 1);
        QVERIFY(!pool.waitedFor());
    }

    // The cut clears what lies outside the outline and fades its edges as clearing the outside as
    // a smooth path does, touching only the pixels the outline does not cover whole.
    void outlineCut_data()
    {
        QTest::addColumn<QPainterPath>("outline");
        QTest::addColumn<double>("ratio");
        QPainterPath round;
        round.addRoundedRect(QRectF(0, 0, 300, 120), 30, 30);
        QPainterPath inset;
        inset.addRoundedRect(QRectF(10.5, 0.25, 280, 110.5), 18, 18);
        QPainterPath disc;
        disc.addEllipse(QRectF(20, 0, 120, 120));
        QTest::newRow("round corners") << round << 1.0;
        QTest::newRow("round corners, two pixels a point") << round << 2.0;
        QTest::newRow("edges between pixels") << inset << 2.0;
        QTest::newRow("a disc, most of it outside") << disc << 1.0;
    }
    void outlineCut()
    {
        QFETCH(QPainterPath, outline);
        QFETCH(double, ratio);
        const QSize pixels = (QSizeF(300, 120) * ratio).toSize();
        QImage cut(pixels, QImage::Format_ARGB32_Premultiplied);
        cut.fill(qRgba(200, 120, 40, 255));
        QImage cleared = cut;
        const OutlineCut made(outline, pixels, ratio);
        QVERIFY(made.fits(pixels, ratio));
        made.apply(cut);
        {
            QPainterPath outside;
            outside.setFillRule(Qt::OddEvenFill);
            outside.addRect(QRectF(0, 0, 300, 120));
            outside.addPath(outline);
            QPainter painter(&cleared);
            painter.scale(ratio, ratio);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillPath(outside, Qt::black);
        }
        QVERIFY2(largestGap(cut, cleared) <= 2, qPrintable(QString::number(largestGap(cut, cleared))));
        qsizetype partial = 0;
        for (int y = 0; y < cleared.height(); ++y)
            for (int x = 0; x < cleared.width(); ++x)
                partial += qAlpha(cleared.pixel(x, y)) != 255;
        // The two fills round their shares of an edge pixel apart now and then.
        QVERIFY2(std::abs(made.touched() - partial) <= partial / 100, qPrintable(QString::number(made.touched())));
    }

    // Pictures for a person to look at: with a cover and its colours, playing and paused, and
    // with neither cover nor colours.
    void renders_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QList<QColor>>("colors");
        QTest::addColumn<bool>("playing");
        QTest::newRow("player-glow-playing") << true << QList<QColor>{QColor(240, 60, 40), QColor(50, 80, 240)} << true;
        QTest::newRow("player-glow-paused") << true << QList<QColor>{QColor(240, 60, 40), QColor(50, 80, 240)} << false;
        QTest::newRow("player-glow-bare") << false << QList<QColor>{} << true;
    }
    void renders()
    {
        QFETCH(bool, cover);
        QFETCH(QList<QColor>, colors);
        QFETCH(bool, playing);
        Motion::setAnimationsOff(true);
        QWidget island;
        island.resize(700, 300);
        island.setStyleSheet(QStringLiteral("background: black"));
        auto* glow = new PlayerGlow(cover ? stripes() : QImage(), colors, playing, &island);
        glow->resize(island.size());
        island.show();
        const QImage image = Render::toImage(island);
        QVERIFY(!Render::savePng(image, QString::fromLatin1(QTest::currentDataTag())).isEmpty());
        // Even without colours the first (white) spot lifts its middle above the black; with
        // animations off the glow stands in its drifted pose.
        const PlayerGlow::Pose pose = PlayerGlow::pose(1, 1, island.size());
        const QPointF spot = QRectF(island.rect()).center() + pose.spotOneOffset;
        const QColor lifted = image.pixelColor((spot * 2).toPoint());
        QVERIFY2(lifted.red() + lifted.green() + lifted.blue() > 60, qPrintable(lifted.name()));
    }
};

QTEST_MAIN(TestPlayerGlow)
#include "tst_playerGlow.moc"
