/*
 * Checks the seek bar in two layers. Data tables drive its plain functions for the time text, the
 * position and the knob's place, where the edge values matter most. The later tests build a live
 * bar on a virtual clock, stamp its track with that clock's current moment and move time by hand,
 * so the expected positions follow by arithmetic. In those tests the clock is made before the bar
 * and so outlives it.
 */
#include "Motion/Motion.h"
#include "Sections/Music/SeekBar.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QPaintEvent>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The elapsed seconds were true at the moment `read`; the bar counts on from there, so the
// timestamp matters as much as the elapsed time.
Media::Track track(bool playing, double elapsed, double duration, double rate, const QDateTime& read)
{
    Media::Track t;
    t.title = "Song";
    t.playing = playing;
    t.elapsed = elapsed;
    t.duration = duration;
    t.rate = rate;
    t.timestamp = read;
    return t;
}

// What a widget it watches is asked to repaint, each time apart.
struct Repaints : QObject {
    // One entry for each paint event, so the count of repaints can be checked as well as their
    // extent.
    QList<QRegion> regions;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent*>(event)->region();
        // The event is passed on, so the watched widget still paints as usual.
        return false;
    }
};

// The share runs from 0 at the bar's left end to 1 at its right. It may lie outside that range, as
// for a drag past an end, and the point is rounded to whole coordinates.
QPoint onBar(const SeekBar& bar, double share)
{
    const QRectF r = bar.barRect();
    return QPointF(r.left() + share * r.width(), r.center().y()).toPoint();
}

} // namespace

class TestSeekBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each row of each test. With animations off the knob takes its final scale at
    // once, which the hover test reads straight after the event.
    void init() { Motion::setAnimationsOff(true); }
    void cleanup() { Motion::setAnimationsOff(false); }

    void format_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("cut, not rounded") << 59.9 << "0:59";
        QTest::newRow("a minute") << 60.0 << "1:00";
        // 3725 is 62 times 60 plus 5, so the minutes go on past 59.
        QTest::newRow("no hour field") << 3725.0 << "62:05";
        QTest::newRow("negative") << -4.0 << "0:00";
        QTest::newRow("not a number") << notANumber << "0:00";
        QTest::newRow("infinite") << inf << "0:00";
        QTest::newRow("minus infinite") << -inf << "0:00";
        // The text stands for 10^15 seconds: 16666666666666 times 60 plus 40. A finite value
        // beyond that is held there, as 1e300 would fit no integer type.
        QTest::newRow("beyond whole seconds") << 1e300 << "16666666666666:40";
    }
    void format()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(SeekBar::format(seconds), text);
    }

    // The position at a known moment: 10 s after the track was read.
    void position_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("rate");
        // A negative drag stands for no drag in this table and is passed on as an empty optional.
        QTest::addColumn<double>("drag");
        QTest::addColumn<double>("expected");
        QTest::newRow("rate 1") << true << 30.0 << 200.0 << 1.0 << -1.0 << 40.0;
        // Ten seconds at rate 2 add 20 to the 30 that were read.
        QTest::newRow("rate 2") << true << 30.0 << 200.0 << 2.0 << -1.0 << 50.0;
        QTest::newRow("rate 0 counts as 1") << true << 30.0 << 200.0 << 0.0 << -1.0 << 40.0;
        QTest::newRow("paused stands") << false << 30.0 << 200.0 << 1.0 << -1.0 << 30.0;
        // 195 plus 10 would be 205, past the track's 200.
        QTest::newRow("held at the end") << true << 195.0 << 200.0 << 1.0 << -1.0 << 200.0;
        // A duration of 0 sets no upper end, so the position is not held down to it.
        QTest::newRow("no duration runs on") << true << 30.0 << 0.0 << 1.0 << -1.0 << 40.0;
        QTest::newRow("below zero") << true << -30.0 << 200.0 << 1.0 << -1.0 << 0.0;
        // 5 minus 10 would be -5, so the lower end holds for a negative rate too.
        QTest::newRow("backwards rate") << true << 5.0 << 200.0 << -1.0 << -1.0 << 0.0;
        QTest::newRow("not a number") << false << notANumber << 200.0 << 1.0 << -1.0 << 0.0;
        QTest::newRow("drag wins") << true << 30.0 << 200.0 << 1.0 << 120.0 << 120.0;
    }
    void position()
    {
        QFETCH(bool, playing);
        QFETCH(double, elapsed);
        QFETCH(double, duration);
        QFETCH(double, rate);
        QFETCH(double, drag);
        QFETCH(double, expected);
        // A fixed moment keeps the result free of the real clock.
        const QDateTime read(QDate(2026, 3, 2), QTime(9, 0));
        const auto value = SeekBar::position(track(playing, elapsed, duration, rate, read), read.addSecs(10),
            drag < 0 ? std::nullopt : std::optional(drag));
        QCOMPARE(value, expected);
    }

    // The knob's left edge on a 200-point bar (and on bars narrower than the knob).
    void knob_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("offset");
        QTest::newRow("start") << 0.0 << 200.0 << 200.0 << 0.0;
        // The fill ends at 2, and a knob centred there would begin at -4, so it is held at 0.
        QTest::newRow("near start stays inside") << 2.0 << 200.0 << 200.0 << 0.0;
        // The knob is 12 wide: the fill ends at 100 and half the knob is 6, which gives 94.
        QTest::newRow("middle centred on the fill") << 100.0 << 200.0 << 200.0 << 94.0;
        // The last place where the whole knob fits is 200 minus 12.
        QTest::newRow("end stays inside") << 200.0 << 200.0 << 200.0 << 188.0;
        QTest::newRow("past the end") << 300.0 << 200.0 << 200.0 << 188.0;
        QTest::newRow("no duration") << 50.0 << 0.0 << 200.0 << 0.0;
        QTest::newRow("negative duration") << 50.0 << -3.0 << 200.0 << 0.0;
        QTest::newRow("infinite duration") << 50.0 << inf << 200.0 << 0.0;
        // On a bar 8 wide the room left for a knob of 12 is negative, and the offset must still be
        // 0.
        QTest::newRow("bar narrower than the knob") << 100.0 << 200.0 << 8.0 << 0.0;
    }
    void knob()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(double, width);
        QFETCH(double, offset);
        // The share from the first function feeds the second, so the rows with a bad duration test
        // the former and the narrow bar the latter.
        QCOMPARE(SeekBar::knobOffset(SeekBar::fraction(position, duration), width), offset);
    }

    // The time runs on between updates at the refresh period, and a paused track stands.
    void refreshesOnVirtualTime()
    {
        VirtualTime time;
        SeekBar bar(track(true, 30, 200, 1, time.current()), {});
        bar.resize(300, 14);
        bar.show();
        time.advance(10);
        // 30 plus 10 seconds is 40, which is 0.2 of 200.
        QCOMPARE(SeekBar::format(bar.shown()), "0:40");
        QCOMPARE(bar.fill(), 0.2);
        time.advance(0.4);
        QCOMPARE(SeekBar::format(bar.shown()), "0:40");
        time.advance(0.1);
        QCOMPARE(bar.shown(), 40.5);

        // The new track carries a fresh timestamp, and its position must stay at 50 however far
        // the clock runs.
        bar.setTrack(track(false, 50, 200, 1, time.current()));
        // One second short of an hour, so the hourly wake is still pending when it is counted.
        time.advance(3599);
        QCOMPARE(bar.shown(), 50.0);
        // Paused, the row wakes once an hour and costs nothing in between.
        QCOMPARE(time.pendingCount(), 1);
    }

    // While a track plays only what moves is repainted: the elapsed time as it changes, and the
    // knob and the fill's end each time they have moved a pixel, not every display frame; never
    // the track's length. What shows is what a whole repaint draws.
    void playingRepaintsOnlyWhatMoves()
    {
        Motion::setAnimationsOff(false);
        VirtualTime time;
        VirtualFrames frames;
        // On the island's black, which a repaint of a part draws again under it.
        QWidget island;
        island.setStyleSheet(QStringLiteral("background: black"));
        island.resize(400, 14);
        auto* bar = new SeekBar(track(true, 30, 240, 1, time.current()), {}, &island);
        bar->resize(400, 14);
        island.show();
        QVERIFY(QTest::qWaitForWindowExposed(&island));
        // Steps the clock and the frames together, one sixtieth of a second at a time. Posted
        // events are delivered after each step, so that the repaints of separate frames don't
        // merge into one.
        const auto play = [&](double seconds) {
            for (int frame = 0; frame < seconds * 60; ++frame) {
                time.advance(1.0 / 60);
                frames.advance(1.0 / 60);
                QCoreApplication::sendPostedEvents();
            }
        };
        // The pointer may come in as the window shows, and the knob grows.
        play(0.5);
        // Watching starts after the first half second, so the first paint and the knob's growth
        // don't count.
        Repaints repaints;
        bar->installEventFilter(&repaints);
        // The strip from the bar's right end onwards, where the track's length is drawn.
        const QRect length(int(bar->barRect().right()) + 1, 0, bar->width(), bar->height());
        // These are 300 frames, while the expected changes come to about 12, so a repaint for each
        // frame would go far over the limit of 14.
        play(5);
        // Five seconds move the fill about 7 pixels and the elapsed time 5 times.
        QVERIFY2(repaints.regions.size() <= 14, qPrintable(QString::number(repaints.regions.size())));
        for (const QRegion& region : std::as_const(repaints.regions)) {
            QVERIFY(!region.intersects(length));
            // The bounding box counts the gap between two distant parts, so they can't pass as one
            // small repaint.
            QVERIFY2(region.boundingRect().width() < 40, qPrintable(QString::number(region.boundingRect().width())));
        }
        const auto pixels = [](const QPixmap& picture) { return picture.toImage().convertToFormat(QImage::Format_RGB32); };
        // The screen holds what the partial repaints left, while the grab draws the widget afresh.
        // A stale pixel would make them differ.
        QCOMPARE(pixels(island.screen()->grabWindow(island.winId())), pixels(island.grab()));
        Motion::setAnimationsOff(true);
    }

    // Pressing and dragging previews; only the release seeks, once.
    void dragSeeksOnceAtRelease_data()
    {
        QTest::addColumn<double>("duration");
        // Shares of the bar's width: the first is the press, the others are moves, and the last is
        // also where the button is released.
        QTest::addColumn<QList<double>>("path");
        QTest::addColumn<QList<double>>("seeks");
        QTest::newRow("press in the middle") << 200.0 << QList<double>{0.5} << QList<double>{100};
        QTest::newRow("drag along") << 200.0 << QList<double>{0.1, 0.3, 0.75} << QList<double>{150};
        // 1.6 lies past the bar, so the seek goes to the end at 200 and not to 320.
        QTest::newRow("beyond the right end") << 200.0 << QList<double>{0.5, 1.6} << QList<double>{200};
        QTest::newRow("beyond the left end") << 200.0 << QList<double>{0.5, -0.6} << QList<double>{0};
        // Without a duration a share means no time, so even the release must not seek.
        QTest::newRow("no duration") << 0.0 << QList<double>{0.5, 0.8} << QList<double>{};
    }
    void dragSeeksOnceAtRelease()
    {
        QFETCH(double, duration);
        QFETCH(QList<double>, path);
        QFETCH(QList<double>, seeks);
        VirtualTime time;
        QList<double> sought;
        // Pointer positions are whole points, so a position is within half a point's worth.
        SeekBar bar(track(true, 10, duration, 1, time.current()), [&](double s) { sought << qRound(s); });
        bar.resize(300, 14);
        bar.show();
        QTest::mousePress(&bar, Qt::LeftButton, {}, onBar(bar, path.first()));
        for (qsizetype i = 1; i < path.size(); ++i) {
            // The move names no button of its own but reports the left one as held, which sets a
            // drag apart from a hover.
            QMouseEvent move(QEvent::MouseMove, onBar(bar, path.at(i)), bar.mapToGlobal(onBar(bar, path.at(i))),
                Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&bar, &move);
        }
        QVERIFY(sought.isEmpty());
        if (!seeks.isEmpty()) {
            // The list holds the seek to come at the release, and the preview must already show
            // it.
            QCOMPARE(qRound(bar.shown()), qRound(seeks.first()));
            QVERIFY(bar.active());
        }
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, onBar(bar, path.last()));
        // Comparing whole lists also catches a second seek.
        QCOMPARE(sought, seeks);
        QVERIFY(!bar.dragging());
    }

    // Hovering the row grows the knob, leaving shrinks it back.
    void hoverGrowsKnob()
    {
        VirtualTime time;
        SeekBar bar(track(false, 10, 200, 1, time.current()), {});
        bar.resize(300, 14);
        bar.show();
        QCOMPARE(bar.knobScale(), 1.0);
        // The event is sent straight to the bar, so the test needs no real pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&bar, &enter);
        QCOMPARE(bar.knobScale(), SeekBar::activeScale);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&bar, &leave);
        QCOMPARE(bar.knobScale(), 1.0);
    }
};

QTEST_MAIN(TestSeekBar)
#include "tst_seekBar.moc"
