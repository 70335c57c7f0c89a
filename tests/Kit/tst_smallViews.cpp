#include "Kit/Artwork.h"
#include "Kit/Bars.h"
#include "Kit/CoverNeon.h"
#include "Kit/GlyphButton.h"
#include "Kit/MinLabel.h"
#include "Kit/RoundPlay.h"
#include "Kit/Scroll.h"

#include "Motion/Ticker.h"

#include "fakes/FakeWindowSystem.h"
#include "fakes/PaintCount.h"
#include "fakes/BusyPool.h"
#include "fakes/Render.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

void near(double got, double want, double within = 1e-6)
{
    QVERIFY2(std::abs(got - want) < within, qPrintable(QString("%1 vs %2").arg(got).arg(want)));
}

// A clock and frames on virtual time, together: scheduled work and animation frames both move
// only when the test advances them.
struct VirtualWorld {
    VirtualTime time;
    VirtualFrames frames;
    void advance(double seconds)
    {
        time.advance(seconds);
        frames.advance(seconds);
    }
};

QPoint centreOf(const QWidget& widget) { return widget.rect().center(); }

}

class TestSmallViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::setAnimationsOff(false); }

    void barFactor_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("upFor");
        QTest::addColumn<double>("expected");
        const double notUp = -1;
        QTest::newRow("still") << 2 << false << 0.3 << 0.24;
        QTest::newRow("waiting 0") << 0 << true << notUp << 0.34;
        QTest::newRow("waiting 3") << 3 << true << notUp << 0.30;
        QTest::newRow("0 at top") << 0 << true << 0.44 << 1.0;
        QTest::newRow("1 at top") << 1 << true << 0.58 << 0.78;
        QTest::newRow("2 half way") << 2 << true << 0.185 << 0.67;
        QTest::newRow("3 back down") << 3 << true << 1.02 << 0.30;
    }
    void barFactor()
    {
        QFETCH(int, index);
        QFETCH(bool, playing);
        QFETCH(double, upFor);
        QFETCH(double, expected);
        near(Bars::Bar::factor(index, playing, upFor < 0 ? std::nullopt : std::optional(upFor)), expected);
    }

    void barsStandStillWhenNotPlaying()
    {
        VirtualWorld world;
        QWidget window;
        auto* bars = new Bars(false, Qt::white, &window);
        window.show();
        QCOMPARE(bars->size(), QSize(17, 13));
        for (double h : bars->heights())
            near(h, 3.12);
        QCOMPARE(world.time.pendingCount(), 0);
        QCOMPARE(world.frames.runningCount(), 0);
    }

    // Bar 0 rises at once and the others follow 0.07 s apart, each swinging at its own pace;
    // turning playing off and on again replaces them with bars that start low.
    void barsStaggerAndSwing()
    {
        VirtualWorld world;
        QWidget window;
        auto* bars = new Bars(true, Qt::white, &window);
        window.show();
        near(bars->heights()[1], 0.26 * 13);
        world.advance(0);
        world.advance(0.07);
        const std::array<double, 4> early = bars->heights();
        QVERIFY(early[0] > 0.34 * 13 && early[1] > 0.26 * 13);
        near(early[2], 0.42 * 13);
        near(early[3], 0.30 * 13);
        world.advance(0.44 - 0.07);
        near(bars->heights()[0], 13, 0.01);
        world.advance(5);
        for (int i = 0; i < 4; ++i) {
            const Bars::Bar::Swing& s = Bars::Bar::swing(i);
            QVERIFY(bars->heights()[i] >= s.low * 13 - 1e-6 && bars->heights()[i] <= s.high * 13 + 1e-6);
        }
        QCOMPARE(world.frames.runningCount(), 1);
        bars->setPlaying(false);
        for (double h : bars->heights())
            near(h, 3.12);
        world.advance(0.1);
        QCOMPARE(world.frames.runningCount(), 0);
        bars->setPlaying(true);
        near(bars->heights()[0], 0.34 * 13);
        bars->hide();
        world.advance(1);
        QCOMPARE(world.frames.runningCount(), 0);
    }

    // Each frame of the bars is painted within the frame, not by a request posted for later.
    void barsPaintWithinTheirFrame()
    {
        VirtualWorld world;
        QWidget window;
        auto* bars = new Bars(true, Qt::white, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        PaintCount count;
        bars->installEventFilter(&count);
        // The bars keep their own pace: one painted frame every third display frame, each
        // painted within the frame that moved it.
        for (int frame = 1; frame <= 3; ++frame) {
            world.advance(2.0 / 60);
            QCOMPARE(count.paints, frame - 1);
            world.advance(1.0 / 60);
            QCOMPARE(count.paints, frame);
        }
    }

    // While the bars are all that moves in their window, each frame goes straight into the
    // window, as the window would show it at the bars' place; beside other motion, or where the
    // window cannot take pixels so, frames are painted through the window as before.
    void barsGoStraightOnlyWhenAlone_data()
    {
        QTest::addColumn<bool>("otherMotion");
        QTest::addColumn<bool>("takesPixels");
        QTest::addColumn<int>("straight");
        QTest::newRow("alone") << false << true << 3;
        QTest::newRow("beside other motion") << true << true << 0;
        QTest::newRow("window refuses") << false << false << 0;
    }
    void barsGoStraightOnlyWhenAlone()
    {
        QFETCH(bool, otherMotion);
        QFETCH(bool, takesPixels);
        QFETCH(int, straight);
        struct Spin : Ticker::Client {
            bool step(double) override { return true; }
            void finish() override {}
        } spin;
        VirtualWorld world;
        FakeWindowSystem system;
        system.pixelsTaken = takesPixels;
        QWidget window;
        window.resize(80, 40);
        auto* bars = new Bars(true, Qt::white, &window);
        bars->move(31, 9);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        if (otherMotion)
            Ticker::of(&window).add(&spin);
        world.advance(9.0 / 60);
        QCOMPARE(system.puts.size(), straight);
        if (!straight)
            return;
        for (const auto& put : std::as_const(system.puts)) {
            QCOMPARE(put.window, &window);
            QCOMPARE(put.at, QPoint(31, 9));
        }
        QCOMPARE(system.puts.last().image,
            window.grab(bars->geometry()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void glyphButtonLook_data()
    {
        QTest::addColumn<bool>("dim");
        QTest::addColumn<double>("hover");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("plain at rest") << false << 0.0 << QList<double>{1, 0, 0.6};
        QTest::newRow("plain hovered") << false << 1.0 << QList<double>{1, 0.14, 1};
        QTest::newRow("dim at rest") << true << 0.0 << QList<double>{0.6, 0, 0.6};
        QTest::newRow("dim hovered") << true << 1.0 << QList<double>{1, 0.14, 1};
        // The hover spring swings past its ends: the disc's size follows, the opacities stay in range.
        QTest::newRow("dim past hovered") << true << 1.2 << QList<double>{1, 0.168, 1.08};
        QTest::newRow("plain below rest") << false << -0.1 << QList<double>{1, 0, 0.56};
    }
    void glyphButtonLook()
    {
        QFETCH(bool, dim);
        QFETCH(double, hover);
        QFETCH(QList<double>, expected);
        const GlyphButton::Look look = GlyphButton::look(dim, hover);
        near(look.glyphOpacity, expected[0]);
        near(look.discOpacity, expected[1]);
        near(look.discScale, expected[2]);
    }

    // The circle is the hit shape: the pointer over a corner neither hovers nor clicks.
    void buttonsAnswerInsideTheirCircle()
    {
        VirtualFrames frames;
        QWidget window;
        window.resize(120, 120);
        int clicks = 0;
        auto* button = new GlyphButton(Glyph::gear, 16, true, [&] { ++clicks; }, &window);
        button->move(20, 20);
        window.show();
        QCOMPARE(button->size(), QSize(30, 30));
        QTest::mouseMove(button, QPoint(1, 1));
        QVERIFY(!button->hovered());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(clicks, 0);
        QTest::mouseMove(button, centreOf(*button));
        QVERIFY(button->hovered());
        QTest::mouseClick(button, Qt::LeftButton, {}, centreOf(*button));
        QCOMPARE(clicks, 1);
        auto* play = new RoundPlay(false, 40, [&] { clicks += 10; }, &window);
        QCOMPARE(play->size(), QSize(RoundPlay::widgetSide(40), RoundPlay::widgetSide(40)));
        QVERIFY(RoundPlay::widgetSide(40) >= 40 * RoundPlay::hoverScale);
        QTest::mouseClick(play, Qt::LeftButton, {}, centreOf(*play));
        QCOMPARE(clicks, 11);
        QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(clicks, 11);
    }

    // Pressing dips the label to 84 % along the quick spring; letting go springs it back.
    void pressDips()
    {
        VirtualFrames frames;
        QWidget window;
        auto* play = new RoundPlay(true, 40, {}, &window);
        window.show();
        const QImage rest = Render::toImage(*play);
        QTest::mousePress(play, Qt::LeftButton, {}, centreOf(*play));
        frames.advance(0.05);
        const QImage moving = Render::toImage(*play);
        frames.advance(1);
        const QImage pressed = Render::toImage(*play);
        auto inkRows = [](const QImage& image) {
            int rows = 0;
            for (int y = 0; y < image.height(); ++y)
                rows += qAlpha(image.pixel(image.width() / 2, y)) > 0;
            return rows;
        };
        // The press may bring the pointer's hover with it, which grows the button first.
        const double grown = play->hovered() ? RoundPlay::hoverScale : 1.0;
        QVERIFY(inkRows(moving) < inkRows(rest) * grown);
        near(inkRows(pressed), inkRows(rest) * grown * PressedLook::pressedScale, 3);
        QTest::mouseRelease(play, Qt::LeftButton, {}, centreOf(*play));
        frames.advance(1);
        near(inkRows(Render::toImage(*play)), inkRows(rest) * (play->hovered() ? RoundPlay::hoverScale : 1.0), 3);
    }

    void minLabelShowsOneLineOfCapitals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("english") << "Up next" << "UP NEXT";
        QTest::newRow("russian") << "Далее" << "ДАЛЕЕ";
        QTest::newRow("two lines") << "a\nb" << "A B";
        QTest::newRow("markup stays text") << "<b>x</b>" << "<B>X</B>";
    }
    void minLabelShowsOneLineOfCapitals()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(MinLabel::shown(text), shown);
    }

    void artworkFillsItsSquare()
    {
        // Three stripes, wider than tall: filling the square shows only the middle one.
        QImage wide(300, 100, QImage::Format_ARGB32);
        {
            QPainter painter(&wide);
            painter.fillRect(0, 0, 100, 100, Qt::red);
            painter.fillRect(100, 0, 100, 100, Qt::green);
            painter.fillRect(200, 0, 100, 100, Qt::blue);
        }
        Artwork cover(wide, 40, 10);
        const QImage image = Render::toImage(cover);
        QCOMPARE(image.pixelColor(8, 40), QColor(Qt::green));
        QCOMPARE(image.pixelColor(72, 40), QColor(Qt::green));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        Artwork placeholder(QImage(), 40, 10);
        const QImage blank = Render::toImage(placeholder);
        const QColor start = blank.pixelColor(14, 14);
        QVERIFY(start.blue() > start.red() && start.red() > start.green());
        const QColor end = blank.pixelColor(66, 66);
        QVERIFY(end.red() > end.blue() && end.blue() > end.green());
        // The white note stands in the middle.
        const QColor note = blank.pixelColor(40, 40);
        int white = 0;
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 60; ++x)
                white += blank.pixelColor(x, y).green() > 200;
        QVERIFY2(white > 40, qPrintable(QString::number(white) + note.name()));
    }

    void neonStrength_data()
    {
        QTest::addColumn<double>("lit");
        QTest::addColumn<double>("glow");
        QTest::addColumn<double>("rim");
        QTest::newRow("dim") << 0.0 << 0.32 << 0.5;
        QTest::newRow("lit") << 1.0 << 0.6 << 0.85;
    }
    void neonStrength()
    {
        QFETCH(double, lit);
        QFETCH(double, glow);
        QFETCH(double, rim);
        near(CoverNeon::strength(lit).glow, glow);
        near(CoverNeon::strength(lit).rim, rim);
    }

    // The glow reaches past the cover but fades well within the neon's spill; lighting it
    // eases over 0.6 s.
    void neonGlowsAroundTheCover()
    {
        VirtualFrames frames;
        QWidget window;
        window.resize(200, 200);
        auto* neon = new CoverNeon(new Artwork(QImage(), 60, 14), QColor(40, 120, 240), 14, false, &window);
        neon->setCoverGeometry(QRect(70, 70, 60, 60));
        window.show();
        QCOMPARE(neon->geometry(), QRect(70 - 36, 70 - 36, 60 + 72, 60 + 72));
        QCOMPARE(neon->cover()->geometry(), QRect(36, 36, 60, 60));
        const QImage dim = Render::toImage(*neon);
        auto alphaAt = [](const QImage& image, double x, double y) { return qAlpha(image.pixel(int(x * 2), int(y * 2))); };
        QVERIFY(alphaAt(dim, 36 + 30, 36 - 4) > 10);
        QCOMPARE(alphaAt(dim, 36 + 30, 1), 0);
        neon->setLit(true);
        frames.advance(CoverNeon::litDuration / 2);
        const QImage half = Render::toImage(*neon);
        frames.advance(CoverNeon::litDuration / 2 + 0.02);
        const QImage lit = Render::toImage(*neon);
        QVERIFY(alphaAt(dim, 66, 32) < alphaAt(half, 66, 32));
        QVERIFY(alphaAt(half, 66, 32) < alphaAt(lit, 66, 32));
        QVERIFY(neon->lit());

        // The rim over the cover's top edge strengthens with the light and takes a new colour.
        const auto rimAt = [](const QImage& image) { return QColor(image.pixel(2 * 66, 2 * 36 + 1)); };
        QVERIFY2(rimAt(lit).blue() > rimAt(dim).blue(), qPrintable(rimAt(lit).name() + " " + rimAt(dim).name()));
        QVERIFY(rimAt(lit).blue() > rimAt(lit).red());
        neon->setColor(QColor(240, 60, 40));
        const QImage red = Render::toImage(*neon);
        QVERIFY2(rimAt(red).red() > rimAt(red).blue(), qPrintable(rimAt(red).name()));
    }

    // Shown again, the neon's glow and rim are copies blended on the painting thread: the light
    // behind the cover repaints them many times a second.
    void neonIsDrawnAgainOnThisThread()
    {
        QWidget window;
        window.resize(300, 300);
        auto* neon = new CoverNeon(new Artwork(QImage(), 60, 16), QColor(40, 120, 240), 16, true, &window);
        neon->setCoverGeometry(QRect(60, 60, 60, 60));
        // The neon alone: the cover is drawn by its own view.
        neon->cover()->hide();
        window.show();
        Render::toImage(window);
        const BusyPool pool;
        Render::toImage(window);
        QVERIFY(!pool.waitedFor());
    }

    void scrollContentSize_data()
    {
        QTest::addColumn<int>("axis");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("vertical") << int(Qt::Vertical) << QSize(200, 500);
        QTest::newRow("horizontal") << int(Qt::Horizontal) << QSize(320, 100);
        QTest::newRow("both") << int(Qt::Horizontal | Qt::Vertical) << QSize(320, 500);
    }
    void scrollContentSize()
    {
        QFETCH(int, axis);
        QFETCH(QSize, expected);
        QCOMPARE(Scroll::contentSize(Qt::Orientations(axis), QSize(320, 500), QSize(200, 100)), expected);
    }

    // Items 10 apart from 5: which reach into a span.
    void scrollWithin_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::newRow("the start") << 0.0 << 24.0 << 0 << 2;
        QTest::newRow("the middle, edges inside items") << 37.0 << 61.0 << 3 << 6;
        QTest::newRow("an item's very start") << 45.0 << 45.0 << 4 << 5;
        QTest::newRow("before all") << -100.0 << -1.0 << 0 << 0;
        QTest::newRow("past the end") << 200.0 << 300.0 << 12 << 12;
        QTest::newRow("over the end") << 100.0 << 300.0 << 9 << 12;
        QTest::newRow("empty span") << 50.0 << 40.0 << 0 << 0;
    }
    void scrollWithin()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, first);
        QFETCH(int, end);
        QCOMPARE(Scroll::within(12, 5, 10, from, to), (std::pair<qsizetype, qsizetype>(first, end)));
    }

    // Outside the demo mode the content scrolls, with no scroll bars, and a horizontal row
    // takes an ordinary wheel's turns sideways.
    void scrollScrolls()
    {
        auto* content = new QWidget;
        content->setMinimumSize(600, 40);
        Scroll row(Qt::Horizontal, content);
        row.resize(200, 40);
        row.show();
        QVERIFY(row.area());
        QCOMPARE(content->size(), QSize(600, 40));
        QCOMPARE(row.area()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(row.area()->horizontalScrollBar()->maximum(), 400);
        QWheelEvent wheel(QPointF(100, 20), row.mapToGlobal(QPointF(100, 20)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(row.area()->viewport(), &wheel);
        QVERIFY(row.area()->horizontalScrollBar()->value() > 0);
    }
};

QTEST_MAIN(TestSmallViews)
#include "tst_smallViews.moc"
