/*
 * Checks a line of text that scrolls when it is too wide for its box, in two ways. The static
 * functions for overflow, resting place and scroll offset are fed tables of plain numbers, while
 * live widgets are driven through hiding, resizing and changes of text. Tests that depend on time
 * create VirtualFrames before the widget and move the clock by hand, so offsets can be compared
 * with exact figures. Two tests work on rendered pictures instead: one compares pixels, the other
 * saves an image to look at.
 */
#include "Kit/Marquee.h"
#include "Motion/Motion.h"
#include "fakes/VirtualFrames.h"

#include <QtTest>

namespace {

// A shown window with one overflowing marquee in it, gap 44 and delay 1.2, ready for a test to
// move the clock.
struct Line {
    // A box a third as wide as the text, so the text overflows whatever the font.
    explicit Line(const QString& text, double speed = 30) : marquee(text, speed, 44, 1.2, false, &window)
    {
        QFont font = marquee.font();
        font.setPixelSize(14);
        marquee.setFont(font);
        marquee.setColor(Qt::white);
        // The font is set before this, since the text's width depends on it. A text 330 points
        // wide gets a box of 110.
        marquee.setGeometry(0, 0, int(marquee.textWidth() / 3), 20);
        window.resize(400, 40);
        // Shown last, once font and box are settled; the tests count the lag and the delay from
        // here.
        window.show();
    }
    // Has to be declared before the marquee, its child: members are destroyed in reverse order, so
    // the child goes first and the window never tries to delete a member.
    QWidget window;
    Marquee marquee;
};

} // namespace

class TestMarquee : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after a failed test too, so animations switched off in one test cannot hold still the
    // lines of the next.
    void cleanup() { Motion::setAnimationsOff(false); }

    // The box is 100 points wide throughout; the two middle values close in on the limit from both
    // sides, at 0.4 and 0.6 over.
    void overflow_data()
    {
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<bool>("overflows");
        QTest::newRow("half a point wider still fits") << 100.4 << false;
        QTest::newRow("just wider") << 100.6 << true;
        QTest::newRow("long") << 180.0 << true;
        QTest::newRow("empty") << 0.0 << false;
    }
    void overflow()
    {
        QFETCH(double, textWidth);
        QFETCH(bool, overflows);
        QCOMPARE(Marquee::overflows(textWidth, 100), overflows);
    }

    void restingPlace_data()
    {
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<bool>("centered");
        QTest::addColumn<double>("offset");
        // Centred, the spare room is halved: (100 - 60) / 2 = 20.
        QTest::newRow("centred") << 60.0 << true << 20.0;
        QTest::newRow("leading") << 60.0 << false << 0.0;
        // Halving here would give -0.2; a line that counts as fitting must not start left of its
        // box.
        QTest::newRow("centred, slightly wider than the box") << 100.4 << true << 0.0;
    }
    void restingPlace()
    {
        QFETCH(double, textWidth);
        QFETCH(bool, centered);
        QFETCH(double, offset);
        QCOMPARE(Marquee::restingOffset(textWidth, 100, centered), offset);
    }

    void scrollLoop_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("offset");
        // 180 points of text, gap 44, delay 1.2: 224 points in about 7.47 s, then again.
        QTest::newRow("start") << 0.0 << 30.0 << 0.0;
        QTest::newRow("resting") << 1.1 << 30.0 << 0.0;
        // 2.2 s less the delay of 1.2 leaves 1 s of movement, 30 points to the left.
        QTest::newRow("a second in") << 2.2 << 30.0 << -30.0;
        // A hundredth of a second before the round ends, 0.3 points are still missing from 224.
        QTest::newRow("nearly round") << 1.2 + 224.0 / 30 - 0.01 << 30.0 << -223.7;
        // Half a second into the second round is within its delay, so each round rests anew.
        QTest::newRow("second pass rests") << 1.2 + 224.0 / 30 + 0.5 << 30.0 << 0.0;
        // Two delays, one full pass and 1 s more: the same place as a second into the first pass.
        QTest::newRow("second pass moves") << 2 * 1.2 + 224.0 / 30 + 1 << 30.0 << -30.0;
        // Without a forward speed the 224 points would never be covered, so the line has to stay
        // at its start.
        QTest::newRow("speed zero never moves") << 5.0 << 0.0 << 0.0;
        QTest::newRow("negative speed never moves") << 5.0 << -10.0 << 0.0;
    }
    void scrollLoop()
    {
        QFETCH(double, elapsed);
        QFETCH(double, speed);
        QFETCH(double, offset);
        const double actual = Marquee::scrollOffset(elapsed, 180, 44, speed, 1.2);
        // A tolerance is needed because 224 / 30 has no exact binary value.
        QVERIFY2(std::abs(actual - offset) < 1e-6, qPrintable(QString::number(actual)));
    }

    void longTextStartsMovingAfterLagAndDelay()
    {
        VirtualFrames frames;
        Line line("Daft Punk - Instant Crush (feat. Julian Casablancas)");
        QVERIFY(line.marquee.overflowing());
        // scrolling() is true as soon as the loop is on, although the offset stays 0 through the
        // lag and the delay.
        QVERIFY(line.marquee.scrolling());
        frames.advance(Marquee::startLag + 1.2 - 0.02);
        QCOMPARE(line.marquee.offset(), 0.0);
        frames.advance(1.0);
        // The clock stood 0.02 s short of the start, so 0.98 s of this second is movement: 29.4
        // points.
        QVERIFY(std::abs(line.marquee.offset() + 30 * 0.98) < 1e-6);
        QCOMPARE(frames.runningCount(), 1);
    }

    void newTextSnapsBackAndStartsOver()
    {
        VirtualFrames frames;
        Line line("Daft Punk - Instant Crush (feat. Julian Casablancas)");
        frames.advance(3);
        // Makes sure the line has really moved, so that the zero after setText() shows a reset.
        QVERIFY(line.marquee.offset() < 0);
        line.marquee.setText("Daft Punk - Get Lucky (feat. Pharrell Williams, Nile Rodgers)");
        QCOMPARE(line.marquee.offset(), 0.0);
        frames.advance(Marquee::startLag + 1.2 - 0.02);
        QCOMPARE(line.marquee.offset(), 0.0);
        frames.advance(0.5);
        QVERIFY(line.marquee.offset() < 0);
    }

    void shortOrEmptyTextStandsStill_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "Hi";
        QTest::newRow("empty") << "";
    }
    // The box keeps the width worked out for the long text; only the text changes, in the middle
    // of a pass.
    void shortOrEmptyTextStandsStill()
    {
        QFETCH(QString, text);
        VirtualFrames frames;
        Line line("Daft Punk - Instant Crush (feat. Julian Casablancas)");
        frames.advance(3);
        line.marquee.setText(text);
        QVERIFY(!line.marquee.overflowing());
        QVERIFY(!line.marquee.scrolling());
        // The timer ends on its next frame and not within setText(), so the clock has to move
        // before the count is read.
        frames.advance(0.1);
        QCOMPARE(frames.runningCount(), 0);
        QCOMPARE(line.marquee.offset(), 0.0);
    }

    void zeroSpeedNeverScrolls()
    {
        VirtualFrames frames;
        Line line("Daft Punk - Instant Crush (feat. Julian Casablancas)", 0);
        // Overflowing and scrolling are separate answers: the text is too wide, yet no frames are
        // asked for.
        QVERIFY(line.marquee.overflowing());
        QVERIFY(!line.marquee.scrolling());
        frames.advance(5);
        QCOMPARE(line.marquee.offset(), 0.0);
        QCOMPARE(frames.runningCount(), 0);
    }

    void hiddenStopsAndShownStartsOver()
    {
        VirtualFrames frames;
        Line line("Daft Punk - Instant Crush (feat. Julian Casablancas)");
        frames.advance(3);
        line.marquee.hide();
        frames.advance(0.1);
        QCOMPARE(frames.runningCount(), 0);
        line.marquee.show();
        // No frame has passed since show(), so the offset was reset by hiding or showing itself.
        QCOMPARE(line.marquee.offset(), 0.0);
        QVERIFY(line.marquee.scrolling());
    }

    void widerBoxStopsTheLoop()
    {
        VirtualFrames frames;
        Line line("Daft Punk - Instant Crush (feat. Julian Casablancas)");
        frames.advance(3);
        // The cast drops the fraction of a point; the 10 added more than makes up for it.
        line.marquee.resize(int(line.marquee.textWidth()) + 10, 20);
        QVERIFY(!line.marquee.scrolling());
        frames.advance(0.1);
        QCOMPARE(frames.runningCount(), 0);
    }

    void animationsOffHoldsTheLineAtItsStart()
    {
        VirtualFrames frames;
        Line line("Daft Punk - Instant Crush (feat. Julian Casablancas)");
        frames.advance(3);
        Motion::setAnimationsOff(true);
        // Read without moving the clock: the switch has to reach a line already under way at once.
        QCOMPARE(line.marquee.offset(), 0.0);
        line.marquee.setText("Another long line that does not fit in this small box at all");
        QVERIFY(!line.marquee.scrolling());
    }

    // The faded line is drawn as finely as the picture it goes into: where no fade covers it,
    // it matches the same text drawn straight into a picture at scale 2.
    void fadedLineIsSharpAtScaleTwo()
    {
        // No virtual clock here. The comparison needs this line still resting at offset 0, so
        // nothing slow may come between showing and rendering it.
        Line narrow("A long title that cannot fit into its box");
        Line wide("A long title that cannot fit into its box");
        wide.marquee.setGeometry(0, 0, int(wide.marquee.textWidth()) + 20, 20);
        QVERIFY(narrow.marquee.overflowing());
        QVERIFY(!wide.marquee.overflowing());
        auto render = [](Marquee& marquee) {
            QImage image(marquee.size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            // With DrawChildren alone the window background is left out, so the alpha of a pixel
            // is the ink of the text.
            marquee.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const QImage faded = render(narrow.marquee);
        const QImage straight = render(wide.marquee);
        int differing = 0;
        // Leaves out the left tenth and the right fifth, where the fades lie. A box of 150 points
        // is 300 pixels wide and is compared from column 30 to 239. Both texts start at the left,
        // so equal columns show the same letters.
        for (int y = 0; y < faded.height(); ++y)
            for (int x = faded.width() / 10; x < faded.width() * 8 / 10; ++x)
                differing += std::abs(qAlpha(faded.pixel(x, y)) - qAlpha(straight.pixel(x, y))) > 8;
        QCOMPARE(differing, 0);
    }

    // Saves a moving line and a fitting one, one above the other, to the temporary folder for a
    // person to look at.
    void picture()
    {
        VirtualFrames frames;
        QWidget window;
        window.setStyleSheet("background: black");
        window.resize(220, 64);
        Marquee scrolling("Daft Punk - Instant Crush (feat. Julian Casablancas)", 34, 48, 0.7, true, &window);
        Marquee fitting("Get Lucky", 34, 48, 0.7, true, &window);
        for (Marquee* marquee : {&scrolling, &fitting}) {
            QFont font = marquee->font();
            font.setPixelSize(15);
            marquee->setFont(font);
            marquee->setColor(Qt::white);
        }
        scrolling.setGeometry(10, 6, 200, 24);
        fitting.setGeometry(10, 34, 200, 24);
        window.show();
        // Well past the delay of 0.7 s, so the long line is caught on its way.
        frames.advance(2.5);
        QImage image(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        window.render(&image);
        QVERIFY(image.save(QDir::temp().filePath("quillmere-marquee.png")));
        // By now the long line has begun to move.
        QVERIFY(scrolling.offset() < 0);
    }
};

QTEST_MAIN(TestMarquee)
#include "tst_marquee.moc"
