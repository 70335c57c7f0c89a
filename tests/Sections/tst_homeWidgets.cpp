#include "Kit/SymbolButton.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/Ticker.h"
#include "Sections/Home/Widgets/AreaGraph.h"
#include "Sections/Home/Widgets/HoldButton.h"
#include "Sections/Home/Widgets/PulseWidget.h"
#include "Sections/Home/Widgets/TimerTab.h"
#include "Sections/Home/Widgets/TimerWidget.h"
#include "Services/Activity.h"
#include "Services/Battery.h"
#include "Services/Pomodoro.h"
#include "Services/Pulse.h"
#include "fakes/FakeHostLoad.h"
#include "fakes/FakePowerSources.h"
#include "fakes/RecordingSounds.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(std::optional<PowerSource>)

namespace {

const QColor green = QColor::fromRgbF(0.3f, 0.87f, 0.5f);
const QColor amber = QColor::fromRgbF(1.0f, 0.72f, 0.22f);

// The timer widget on a focus timer of its own, settings of its own and virtual time.
struct TimerRig : TempConfig {
    VirtualTime time;
    RecordingSounds sounds;
    Pomodoro pomodoro{config};
    TimerWidget widget{pomodoro};

    void endNow()
    {
        pomodoro.setRemaining(1);
        pomodoro.start();
        time.advance(1);
    }
    void hover(bool on)
    {
        if (on) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(&widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&widget, &leave);
        }
    }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }
    static void press(QWidget* button) { QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center()); }
};

struct PulseRig : TempConfig {
    explicit PulseRig(std::optional<PowerSource> source = std::nullopt)
    {
        if (source)
            power.change(QList<PowerSource>{*source});
    }
    VirtualTime time;
    FakeHostLoad host;
    FakePowerSources power;
    Activity activity{config};
    Battery battery{power, activity};
    Pulse pulse{host, battery};
};

// A widget that draws one graph and counts what it is asked to repaint.
struct GraphView : QWidget {
    GraphView()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(100, 80);
    }
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        exposed = event->rect();
        QPainter painter(this);
        graph.paint(painter, frame);
    }
    AreaGraph graph{this, green};
    QRectF frame{10, 10, 76, 60};
    int paints = 0;
    QRect exposed;
};

// Records the rectangle of every paint event a widget gets.
struct PaintWatch : QObject {
    PaintWatch(QWidget* widget, QList<QRect>& into) : rects(into) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    QList<QRect>& rects;
};

// Records each rectangle of the region of every paint event a widget gets.
struct RegionWatch : QObject {
    RegionWatch(QWidget* widget, QList<QRect>& into) : rects(into) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                rects.append(rect);
        return false;
    }
    QList<QRect>& rects;
};

PowerSource battery(int level, bool ac, bool charging)
{
    PowerSource source;
    source.internalBattery = true;
    source.currentCapacity = level;
    source.acPower = ac;
    source.isCharging = charging;
    return source;
}

// Draws `widget` on black, as the island does, and keeps the picture. The widget stays where
// it is, so a widget that counts its time on screen is not taken off it.
QImage picture(QWidget& widget, const QString& name)
{
    const QImage drawn = Render::toImage(widget);
    QImage image(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(drawn.devicePixelRatio());
    image.fill(Qt::black);
    QPainter(&image).drawImage(0, 0, drawn);
    Render::savePng(image, name);
    return image;
}

} // namespace

class TestHomeWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Motion::setAnimationsOff(true);
    }
    void cleanup() { setAppLanguage("en"); }

    // The tabs stop the countdown and reset the chosen period; the second reads "Long break" in
    // round 4 and picks the long break.
    void tabs()
    {
        TimerRig rig;
        Pomodoro& p = rig.pomodoro;
        QCOMPARE(rig.widget.size(), QSize(224, 112));
        p.start();
        rig.time.advance(10);
        TimerRig::click(rig.widget.breakTab());
        QVERIFY(!p.running());
        QCOMPARE(p.mode(), Pomodoro::Mode::rest);
        QCOMPARE(p.remaining(), 300);
        QVERIFY(rig.widget.breakTab()->selected());
        TimerRig::click(rig.widget.focusTab());
        QCOMPARE(p.remaining(), 1500);
        for (int i = 0; i < 6; ++i)
            rig.endNow();
        QCOMPARE(p.round(), 4);
        QCOMPARE(p.mode(), Pomodoro::Mode::focus);
        QCOMPARE(rig.widget.breakTab()->text(), QString("Break"));
        TimerRig::click(rig.widget.breakTab());
        QCOMPARE(rig.widget.breakTab()->text(), QString("Long break"));
        QCOMPARE(p.remaining(), 900);
        // The tabs leave a ringing alarm alone.
        QVERIFY(p.finished());
    }

    // Choosing a tab moves along a spring that overshoots; every frame of it, with the minus and
    // plus coming in, draws with valid colours.
    void tabSpringsKeepColoursValid()
    {
        QTest::failOnWarning(QRegularExpression("out of range"));
        TimerRig rig;
        VirtualFrames frames;
        rig.widget.show();
        Motion::setAnimationsOff(false);
        rig.hover(true);
        for (QAbstractButton* tab : {rig.widget.breakTab(), rig.widget.focusTab()}) {
            TimerRig::click(tab);
            for (int frame = 0; frame < 60; ++frame) {
                frames.advance(1.0 / 60);
                Render::toImage(rig.widget);
            }
        }
        Motion::setAnimationsOff(true);
    }

    void controls()
    {
        TimerRig rig;
        Pomodoro& p = rig.pomodoro;
        // Play while the alarm rings stops it and starts the next period at once.
        rig.endNow();
        QVERIFY(p.finished());
        TimerRig::click(rig.widget.playButton());
        QVERIFY(!p.finished());
        QVERIFY(p.running());
        QCOMPARE(p.mode(), Pomodoro::Mode::rest);
        QCOMPARE(rig.widget.playButton()->look().symbol, QString("pause.fill"));
        // Start over pauses at the full length; mode and round stay.
        rig.time.advance(30);
        TimerRig::click(rig.widget.overButton());
        QVERIFY(!p.running());
        QCOMPARE(p.remaining(), 300);
        QCOMPARE(p.mode(), Pomodoro::Mode::rest);
        QCOMPARE(p.round(), 1);
        QCOMPARE(rig.widget.playButton()->look().symbol, QString("play.fill"));
        TimerRig::click(rig.widget.playButton());
        QVERIFY(p.running());
        TimerRig::click(rig.widget.playButton());
        QVERIFY(!p.running());
    }

    // Minus and plus show only while the pointer is over a timer that is not running.
    void nudgeButtonsShowOnlyWhenPaused()
    {
        TimerRig rig;
        rig.widget.show();
        QVERIFY(!rig.widget.nudging());
        QVERIFY(rig.widget.plusButton()->isHidden());
        rig.hover(true);
        QVERIFY(rig.widget.nudging());
        QVERIFY(!rig.widget.plusButton()->isHidden());
        rig.pomodoro.start();
        QVERIFY(!rig.widget.nudging());
        QVERIFY(rig.widget.plusButton()->isHidden());
        rig.pomodoro.pause();
        QVERIFY(rig.widget.nudging());
        rig.hover(false);
        QVERIFY(rig.widget.minusButton()->isHidden());
    }

    void holdDelays_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("delay");
        QTest::newRow("before the first repeat") << 0 << 0.38;
        QTest::newRow("first") << 1 << 0.132;
        QTest::newRow("second") << 2 << 0.124;
        QTest::newRow("13th") << 13 << 0.036;
        QTest::newRow("14th: the floor") << 14 << 0.035;
        QTest::newRow("long after") << 500 << 0.035;
    }
    void holdDelays()
    {
        QFETCH(int, count);
        QFETCH(double, delay);
        QVERIFY(qAbs(HoldButton::quickening(count) - delay) < 1e-9);
    }

    // Holding plus steps at once, after 0.38 s, then faster; it stops at 90 and at the release,
    // also a release outside the button; minus never goes below 1; hiding stops the repeats.
    void holding()
    {
        TimerRig rig;
        rig.widget.show();
        rig.hover(true);
        rig.config.setFocusMinutes(88);
        HoldButton* plus = rig.widget.plusButton();
        TimerRig::press(plus);
        QCOMPARE(rig.config.focusMinutes(), 89);
        rig.time.advance(0.37);
        QCOMPARE(rig.config.focusMinutes(), 89);
        rig.time.advance(0.01);
        QCOMPARE(rig.config.focusMinutes(), 90);
        rig.time.advance(2);
        QCOMPARE(rig.config.focusMinutes(), 90);
        QCOMPARE(rig.pomodoro.remaining(), 90 * 60);
        QTest::mouseRelease(plus, Qt::LeftButton, {}, QPoint(-200, -200));
        QVERIFY(!plus->held());
        QCOMPARE(rig.time.pendingCount(), 0);

        rig.config.setFocusMinutes(5);
        HoldButton* minus = rig.widget.minusButton();
        TimerRig::press(minus);
        rig.time.advance(0.38 + 0.132);
        QCOMPARE(rig.config.focusMinutes(), 2);
        rig.time.advance(5);
        QCOMPARE(rig.config.focusMinutes(), 1);
        rig.hover(false);
        QVERIFY(minus->isHidden());
        QVERIFY(!minus->held());
        QCOMPARE(rig.time.pendingCount(), 0);
    }

    // In the long break, plus raises the break setting by one: the long break grows by three.
    void plusDuringTheLongBreak()
    {
        TimerRig rig;
        rig.widget.show();
        for (int i = 0; i < 7; ++i)
            rig.endNow();
        rig.pomodoro.dismiss();
        QVERIFY(rig.pomodoro.isLong());
        rig.hover(true);
        TimerRig::press(rig.widget.plusButton());
        QTest::mouseRelease(rig.widget.plusButton(), Qt::LeftButton);
        QCOMPARE(rig.config.breakMinutes(), 6);
        QCOMPARE(rig.pomodoro.remaining(), 18 * 60);
    }

    void progress_data()
    {
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("progress");
        QTest::newRow("start") << 1500 << 1500 << 0.0;
        QTest::newRow("half") << 750 << 1500 << 0.5;
        QTest::newRow("end") << 0 << 1500 << 1.0;
        QTest::newRow("no length") << 0 << 0 << 0.0;
    }
    void progress()
    {
        QFETCH(int, remaining);
        QFETCH(int, total);
        QFETCH(double, progress);
        QCOMPARE(TimerWidget::progress(remaining, total), progress);
    }

    void timerPictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    void timerPictures()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        TimerRig rig;
        QCOMPARE(rig.widget.focusTab()->text(), language == "en" ? QString("Focus") : QString("Фокус"));
        QCOMPARE(TimerWidget::roundsHelp(2), language == "en"
                ? QString("Round 2 of 4. After the fourth focus comes a long break.")
                : QString("Круг 2 из 4. После четвёртого фокуса идёт долгий перерыв."));
        const QImage idle = picture(rig.widget, "timer-widget-idle-" + language);
        // The ring's top is lit only by the dot of arc at the start.
        rig.pomodoro.start();
        rig.time.advance(375);
        const QImage running = picture(rig.widget, "timer-widget-running-" + language);
        QVERIFY(idle != running);
        rig.pomodoro.pause();
        rig.hover(true);
        picture(rig.widget, "timer-widget-hover-" + language);
        rig.hover(false);
        for (int i = 0; i < 7; ++i)
            rig.endNow();
        picture(rig.widget, "timer-widget-long-" + language);
        // The long break's title keeps inside the widget, in Russian too.
        QVERIFY(rig.widget.breakTab()->geometry().right() < rig.widget.width());
    }

    void powerColor_data()
    {
        QTest::addColumn<bool>("hasBattery");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("onAC");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<QColor>("color");
        const QColor red = QColor::fromRgbF(1.0f, 0.35f, 0.3f);
        QTest::newRow("15 % unplugged") << true << 15 << false << false << red;
        QTest::newRow("20 % unplugged") << true << 20 << false << false << red;
        QTest::newRow("21 % unplugged") << true << 21 << false << false << amber;
        QTest::newRow("15 % charging") << true << 15 << true << true << green;
        QTest::newRow("15 % on mains, not charging") << true << 15 << true << false << amber;
        QTest::newRow("desktop") << false << 0 << false << false << amber;
    }
    void powerColor()
    {
        QFETCH(bool, hasBattery);
        QFETCH(int, level);
        QFETCH(bool, onAC);
        QFETCH(bool, charging);
        QFETCH(QColor, color);
        QCOMPARE(PulseWidget::powerColor({hasBattery, level, onAC, charging}, green, amber), color);
    }

    void percent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0%";
        QTest::newRow("half rounds away from zero") << 0.425 << "43%";
        QTest::newRow("below half") << 0.004 << "0%";
        QTest::newRow("full") << 1.0 << "100%";
    }
    void percent()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PulseWidget::percent(value), text);
    }

    // With 40 samples the step is 1.6 w / 38; the newest sits at the canvas's right edge, one
    // step past the frame; values beyond 0...1 lie on the margins; under two samples, nothing.
    void graphPoints()
    {
        QList<double> values(40, 0.5);
        values[38] = 1.7;
        values[39] = -0.3;
        const double step = AreaGraph::step(76, 40);
        QCOMPARE(step, 76 / 38.0 * 1.6);
        QCOMPARE(AreaGraph::step(10, 2), 10 * 1.6);
        const auto points = AreaGraph::points(values, 3, 76, 60);
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[2], QPointF(76 + step, 57));
        QCOMPARE(points[1], QPointF(76, 4));
        QCOMPARE(points[0], QPointF(76 - step, 57 - 53 * 0.5));
        QVERIFY(AreaGraph::points(values, 1, 76, 60).isEmpty());
        QCOMPARE(AreaGraph::points(values, 400, 76, 60).size(), 40);
    }

    // A changed series glides, an equal one does not.
    void graphGlides()
    {
        Motion::setAnimationsOff(false);
        QWidget owner;
        AreaGraph graph(&owner, green);
        QList<double> values(40, 0.2);
        graph.setValues(values, 5);
        QCOMPARE(graph.shift(), 0.0);
        graph.setValues(values, 6);
        QCOMPARE(graph.shift(), 0.0);
        values.removeFirst();
        values.append(0.9);
        graph.setValues(values, 7);
        QVERIFY(graph.shift() > 0.9);
        Motion::setAnimationsOff(true);
    }

    // A glide repaints the graph's frame alone, each time it has moved a quarter of a device
    // pixel and at its end; the glow is made once a series; a series too short for a line does
    // not glide.
    void graphRepaints()
    {
        Motion::setAnimationsOff(false);
        VirtualFrames frames;
        GraphView view;
        QList<double> values(40, 0.2);
        view.graph.setValues(values, 1);
        values.append(0.5);
        values.removeFirst();
        view.graph.setValues(values, 1);
        QCOMPARE(view.graph.shift(), 0.0);

        view.graph.setValues(values, 6);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        QCOMPARE(view.graph.glows(), 1);
        values.append(0.9);
        values.removeFirst();
        view.graph.setValues(values, 7);
        QCoreApplication::processEvents();
        view.paints = 0;
        // 76 points hold 40 samples 3.2 points apart: a quarter pixel is 1/12.8 of the glide.
        const double ratio = view.devicePixelRatioF();
        const double quarter = AreaGraph::unseen / (AreaGraph::step(76, 40) * ratio);
        // The glide, a second long, asks for a frame only as often as it moves a quarter pixel.
        frames.advance(1.0 / 60);
        QCOMPARE(Ticker::of(&view).interval(), quarter);
        int frameCount = 0;
        while (view.graph.shift() > 0 && frameCount < 120) {
            frames.advance(1.0 / 60);
            QCoreApplication::processEvents();
            ++frameCount;
        }
        QCOMPARE(view.graph.shift(), 0.0);
        QVERIFY2(view.paints >= int(1 / quarter) && view.paints <= int(1 / quarter) + 2,
            qPrintable(QString("%1 repaints in %2 frames").arg(view.paints).arg(frameCount)));
        QCOMPARE(view.exposed, view.frame.toAlignedRect());
        QCOMPARE(view.graph.glows(), 2);
        Motion::setAnimationsOff(true);
    }

    // A percentage rolling to a new sample repaints its own box on the card, not the card.
    void pulseRollRepaints()
    {
        Motion::setAnimationsOff(false);
        VirtualFrames frames;
        PulseRig rig;
        rig.host.samples = {{0, 0}, {50, 100}};
        PulseWidget widget(rig.pulse, rig.battery, green, amber);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        frames.advance(1);
        QCoreApplication::processEvents();

        QList<QRect> exposed;
        PaintWatch watch(&widget, exposed);
        rig.time.advance(0.4);
        QCoreApplication::processEvents();
        exposed.clear();
        for (int frame = 0; frame < 60; ++frame) {
            frames.advance(1.0 / 60);
            QCoreApplication::processEvents();
        }
        QVERIFY2(exposed.size() > 5, qPrintable(QString("%1 repaints").arg(exposed.size())));
        // The processor card's percentage, right of its symbol and above the line under it.
        const QRect box(28, 0, 48, 35);
        for (const QRect& rect : exposed)
            QVERIFY2(box.contains(rect), qPrintable(QString("repainted %1,%2 %3×%4").arg(rect.x()).arg(rect.y())
                                                    .arg(rect.width()).arg(rect.height())));
        Motion::setAnimationsOff(true);
    }

    // The values a widget is made with, and the second card's, read afresh as sampling starts,
    // are there as it appears: nothing rolls up from what the cards showed while hidden.
    void pulseAppearsWithItsReading()
    {
        Motion::setAnimationsOff(false);
        VirtualFrames frames;
        PulseRig rig;
        rig.host.samples = {{0, 0}, {50, 100}};
        rig.host.used = 0.62;
        PulseWidget widget(rig.pulse, rig.battery, green, amber);
        QList<QRect> exposed;
        PaintWatch watch(&widget, exposed);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        exposed.clear();
        // Short of the first sample, 0.4 s after it showed.
        for (int frame = 0; frame < 20; ++frame) {
            frames.advance(1.0 / 60);
            QCoreApplication::processEvents();
        }
        QVERIFY2(exposed.isEmpty(), qPrintable(QString("%1 repaints").arg(exposed.size())));
        Motion::setAnimationsOff(true);
    }

    // A new sample repaints the graphs and the percentages that change, never the whole cards.
    void pulseSampleRepaints()
    {
        Motion::setAnimationsOff(false);
        VirtualFrames frames;
        PulseRig rig;
        rig.host.samples = {{0, 0}, {50, 100}, {60, 200}, {160, 300}, {170, 400}};
        PulseWidget widget(rig.pulse, rig.battery, green, amber);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QList<QRect> exposed;
        RegionWatch watch(&widget, exposed);
        const auto settle = [&] {
            for (int frame = 0; frame < 90; ++frame) {
                frames.advance(1.0 / 60);
                QCoreApplication::processEvents();
            }
        };
        rig.time.advance(0.4);
        settle();
        rig.time.advance(1);
        settle();
        exposed.clear();
        rig.time.advance(1);
        settle();
        QVERIFY2(exposed.size() > 5, qPrintable(QString("%1 repaints").arg(exposed.size())));
        // Each card's percentage box and graph, 92 points apart.
        QList<QRect> parts;
        for (const int left : {0, 92})
            parts << QRect(left + 28, 0, 48, 35) << QRect(left + 9, 42, 66, 70);
        for (const QRect& rect : exposed)
            QVERIFY2(std::any_of(parts.begin(), parts.end(), [&](const QRect& part) { return part.contains(rect); }),
                qPrintable(QString("repainted %1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
        Motion::setAnimationsOff(true);
    }

    // Every widget on screen is one watcher; hiding or destroying one lets go.
    void pulseWatchers()
    {
        PulseRig rig;
        rig.host.samples = {{0, 0}};
        auto* first = new PulseWidget(rig.pulse, rig.battery, green, amber);
        PulseWidget second(rig.pulse, rig.battery, green, amber);
        QCOMPARE(rig.pulse.watchers(), 0);
        first->show();
        second.show();
        QCOMPARE(rig.pulse.watchers(), 2);
        second.hide();
        QCOMPARE(rig.pulse.watchers(), 1);
        QVERIFY(rig.pulse.sampling());
        delete first;
        QCOMPARE(rig.pulse.watchers(), 0);
        QVERIFY(!rig.pulse.sampling());
    }

    void pulsePictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<PowerSource>>("source");
        QTest::newRow("desktop") << "desktop" << std::optional<PowerSource>();
        QTest::newRow("low") << "low" << std::optional(battery(15, false, false));
        QTest::newRow("charging") << "charging" << std::optional(battery(64, true, true));
    }
    void pulsePictures()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<PowerSource>, source);
        for (const char* language : {"en", "ru"}) {
            setAppLanguage(language);
            PulseRig rig(source);
            QList<ProcessorTicks> samples{{0, 0}};
            for (int i = 1; i <= 30; ++i)
                samples.append({samples.last().busy + 40 + 35 * std::sin(i * 0.5), 100.0 * i});
            rig.host.samples = samples;
            rig.host.used = 0.62;
            PulseWidget widget(rig.pulse, rig.battery, green, amber);
            QCOMPARE(widget.size(), QSize(176, 112));
            picture(widget, QString("pulse-widget-%1-%2-empty").arg(name, language));
            widget.show();
            rig.time.advance(30);
            // The first sample 0.4 s after it showed, then one a second.
            QCOMPARE(rig.pulse.filled(), 31);
            picture(widget, QString("pulse-widget-%1-%2").arg(name, language));
        }
    }
};

QTEST_MAIN(TestHomeWidgets)
#include "tst_homeWidgets.moc"
