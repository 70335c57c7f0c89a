/*
 * Drives the sound panel and its widgets with synthetic mouse and enter events, then checks both
 * the widgets and the state behind them. A rig puts a fake sound server in place as the installed
 * one and builds the output and mixer services on it, so a click can be followed from a widget
 * through a service to the fake's sink list or default name. Time and animation frames are
 * virtual: a test steps a motion by hand and samples it on the way. The static geometry and text
 * helpers are checked from tables, without a rig. The picture tests save images and check only
 * that each was written.
 */
#include "Island/NotchState.h"
#include "Model/AppLanguage.h"
#include "Motion/Ticker.h"
#include "Platform/Clock.h"
#include "Sections/Sound/AppVolumeRow.h"
#include "Sections/Sound/LevelSlider.h"
#include "Sections/Sound/OutputRow.h"
#include "Sections/Sound/ResetButton.h"
#include "Sections/Sound/SoundPanel.h"
#include "Services/Activity.h"
#include "Services/AudioOutput.h"
#include "Services/Mixer.h"

#include "fakes/FakeRunningApps.h"
#include "fakes/FakeSoundServer.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QStandardPaths>
#include <QtTest>

namespace {

SoundSink sink(quint32 index, const QString& name, const QString& description, QHash<QString, QString> properties)
{
    SoundSink s;
    s.index = index;
    s.name = name;
    s.description = description;
    s.properties = std::move(properties);
    s.volume = {SoundServer::normal * 6 / 10, SoundServer::normal * 6 / 10};
    return s;
}

// The pid follows from the index, so streams with different indexes belong to different processes:
// 1 gives 5001 and 2 gives 5002.
SoundStream stream(quint32 index, const QString& binary, bool corked = false)
{
    SoundStream s;
    s.index = index;
    s.binary = binary;
    s.corked = corked;
    s.pid = 5000 + index;
    s.volume = {SoundServer::normal, SoundServer::normal};
    return s;
}

// A panel on fake services with two outputs and two applications.
struct Rig : TempConfig {
    // The members are built before this body runs, when the server's lists are not yet filled, so
    // the output service is refreshed at the end. The mixer is not refreshed here: a test that
    // reads its applications before any panel is on screen calls refresh itself.
    Rig()
    {
        SoundServer::install(&server);
        // The tags in the second description are part of the name, so the saved pictures show how
        // a device name with markup is drawn.
        server.sinkList = {sink(0, "speakers", "Built-in Audio", {{"device.form_factor", "internal"}}),
                           sink(1, "pods", "<b>AirPods Pro</b>", {{"device.bus", "bluetooth"}})};
        server.defaultName = "speakers";
        server.streamList = {stream(1, "mpv"), stream(2, "vlc")};
        output.refresh();
    }
    // This body runs before the members are destroyed, so the installed pointer is cleared while
    // the server it points to still exists.
    ~Rig() { SoundServer::install(nullptr); }

    // The order matters: the output and the mixer take references to members above them and must
    // be built after those and destroyed before them. The temporary folder likewise has to exist
    // before the mixer's record gets a path in it.
    VirtualTime time;
    FakeSoundServer server;
    FakeRunningApps running;
    QTemporaryDir data;
    Activity activity{config};
    AudioOutput output{server, config, activity};
    Mixer mixer{server, running, TapRecord(data.filePath("levels.json"))};
    NotchState state;
};

// Whether `value` moves from `from` to `to`: between the two a few frames on, at `to` once the
// motion is over.
bool travels(VirtualFrames& frames, const std::function<double()>& value, double from, double to)
{
    // A value that jumps fails here: going from 0 to 1, an early value of exactly 1 is not below
    // the maximum. Taking the minimum and maximum lets the same test serve a fall such as 0.3 to
    // 0.2. The call uses up 1.05 s of frames, so other motions under way move on too.
    frames.advance(0.05);
    const double early = value();
    frames.advance(1);
    return early > std::min(from, to) && early < std::max(from, to) && std::abs(value() - to) < 1e-9;
}

// A panel on screen on the rig, its motion on virtual frames.
struct PanelRig : Rig {
    PanelRig()
    {
        panel.resize(400, 160);
        panel.show();
    }
    // Declared before the panel, so the virtual frames are there when the panel is built and
    // outlive it.
    VirtualFrames frames;
    SoundPanel panel{false, state, output, mixer};
};

} // namespace

class TestSoundPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The language is shared by the whole process; without this, a Russian picture row would leave
    // the tests after it in Russian.
    void cleanup() { setAppLanguage("en"); }

    void glyph_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Glyph>("expected");
        QTest::newRow("laptop") << "laptopcomputer" << Glyph::laptop;
        QTest::newRow("airpods") << "airpodspro" << Glyph::headphones;
        QTest::newRow("headphones") << "headphones" << Glyph::headphones;
        QTest::newRow("tv") << "tv" << Glyph::display;
        // A plain search for "tv" inside the symbol would break this row, while "display.2"
        // further down must still match with its suffix.
        QTest::newRow("tv inside a name is no display") << "tv.and.hifispeaker.fill" << Glyph::speaker;
        QTest::newRow("display") << "display.2" << Glyph::display;
        QTest::newRow("speaker") << "hifispeaker.fill" << Glyph::speaker;
        QTest::newRow("none") << "" << Glyph::speaker;
    }
    void glyph()
    {
        QFETCH(QString, symbol);
        QFETCH(Glyph, expected);
        QCOMPARE(OutputRow::glyph(symbol), expected);
    }

    void rowNumbers_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("fill");
        QTest::newRow("full") << 1.0 << "100%" << 200.0;
        QTest::newRow("55") << 0.55 << "55%" << 110.0;
        // 0.01 of a width of 200 would be 2, so the minimum of 26 applies; 0.55 gives 110 and is
        // left alone.
        QTest::newRow("tiny keeps 26") << 0.01 << "1%" << 26.0;
        // Only the fill has a lower limit: the text shows the negative level as it is.
        QTest::newRow("below 0") << -0.5 << "-50%" << 26.0;
    }
    void rowNumbers()
    {
        QFETCH(double, level);
        QFETCH(QString, percent);
        QFETCH(double, fill);
        QCOMPARE(AppVolumeRow::percent(level), percent);
        QCOMPARE(AppVolumeRow::fillWidth(level, 200), fill);
    }

    void knob_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("x");
        QTest::newRow("start") << 0.0 << 0.0;
        // At width 100 the knob travels 88, leaving 12 to the right of its last position, so the
        // middle is 0.5 * 88 = 44.
        QTest::newRow("middle") << 0.5 << 44.0;
        QTest::newRow("end") << 1.0 << 88.0;
    }
    void knob()
    {
        QFETCH(double, value);
        QFETCH(double, x);
        QCOMPARE(LevelSlider::knobX(value, 100), x);
    }

    // A muted output shows silence and the mute glyph's level; a press on the slider puts the
    // loudest channel there, keeps the balance, and unmutes.
    void systemSliderShowsMuteAndKeepsTheBalance()
    {
        PanelRig r;
        r.server.sinkList[0].volume = {SoundServer::normal, SoundServer::normal / 2};
        r.server.sinkList[0].mute = true;
        // The edits above went straight into the fake's list; this passes them on as a change
        // before the slider is read.
        r.server.changeSinks(r.server.sinkList);
        auto* slider = r.panel.findChild<LevelSlider*>();
        QCOMPARE(slider->value(), 0.0);
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
        // The pixel is a whole number, so an odd width gives slightly less than a half: 301 gives
        // 150 / 301. The expected volumes are worked out from that same pixel.
        const double half = double(slider->width() / 2) / slider->width();
        // The share is a channel's part of the loudest one. With a press at exactly one half, the
        // channels become a half and a quarter of normal, still two to one.
        const auto channel = [&](double share) { return quint32(std::lround(half * share * SoundServer::normal)); };
        QCOMPARE(r.server.sinkList[0].volume, (ChannelVolumes{channel(1), channel(0.5)}));
        QVERIFY(!r.server.sinkList[0].mute);
        QCOMPARE(slider->value(), r.output.volume());
        // Channel volumes are whole numbers, so the volume read back can differ a little from the
        // pressed share.
        QVERIFY(qAbs(r.output.volume() - half) < 1e-4);
    }

    // Dragging past either end of an application's row gives 0 or 1, and 1 removes the level.
    void rowDragEnds()
    {
        Rig r;
        SoundPanel panel(false, r.state, r.output, r.mixer);
        panel.resize(400, 160);
        panel.show();
        // The rows need not exist as soon as show returns, so the test waits for them.
        QTRY_COMPARE(panel.findChildren<AppVolumeRow*>().size(), 2);
        AppVolumeRow* row = panel.findChildren<AppVolumeRow*>().value(0);
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(-30, 10));
        QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(-30, 10));
        QCOMPARE(r.mixer.level(row->app()), 0.0);
        auto* reset = panel.findChild<ResetButton*>();
        QVERIFY(reset->shown());
        // There is no release before the checks: the press alone must set the level.
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(row->width() + 30, 10));
        QCOMPARE(r.mixer.level(row->app()), 1.0);
        QVERIFY(r.mixer.levels().isEmpty());
        QVERIFY(!reset->shown());
    }

    // Reset fades in and out with the panel's soft curve, takes no click while gone, and dips
    // while pressed.
    void resetButtonMoves()
    {
        PanelRig r;
        VirtualFrames& frames = r.frames;
        auto* reset = r.panel.findChild<ResetButton*>();
        QCOMPARE(reset->opacity(), 0.0);
        // At opacity 0 the button is still a widget in its place, so it has to let clicks through.
        QVERIFY(reset->testAttribute(Qt::WA_TransparentForMouseEvents));
        const auto opacity = [reset] { return reset->opacity(); };
        r.mixer.setLevel(0.4, r.mixer.apps().value(0));
        QVERIFY(travels(frames, opacity, 0, 1));
        QTest::mousePress(reset, Qt::LeftButton, {}, reset->rect().center());
        QVERIFY(travels(frames, [reset] { return reset->pressScale(); }, 1, PressedLook::pressedScale));
        QTest::mouseRelease(reset, Qt::LeftButton, {}, reset->rect().center());
        QVERIFY(r.mixer.levels().isEmpty());
        QVERIFY(travels(frames, opacity, 1, 0));
        QVERIFY(reset->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // An output row moves into its hovered and selected looks along the quick curve; a new
    // choice keeps the rows, so the old one fades its check mark as the new one gains it.
    void outputRowsMove()
    {
        PanelRig r;
        VirtualFrames& frames = r.frames;
        SoundPanel& panel = r.panel;
        panel.toggleOutputs();
        // A widget given to deleteLater stays a child until this event is handled; handling it now
        // keeps such rows out of the count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto rows = panel.findChildren<OutputRow*>();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->selection(), 1.0);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(rows[1], &enter);
        const auto hover = [&] { return rows[1]->hover(); };
        QVERIFY(travels(frames, hover, 0, 1));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(rows[1], &leave);
        QVERIFY(travels(frames, hover, 1, 0));

        r.output.select(r.output.devices()[1]);
        // The same pointers must come back: replaced rows would leave this list dangling and have
        // no old look to fade from.
        QCOMPARE(panel.findChildren<OutputRow*>(), rows);
        frames.advance(0.05);
        QVERIFY(rows[0]->selection() > 0 && rows[0]->selection() < 1);
        // Both fades began with the choice, so this samples the new row 0.1 s in, after the 0.05 s
        // above. Its last step also lets the old row finish.
        QVERIFY(travels(frames, [&] { return rows[1]->selection(); }, 0, 1));
        QCOMPARE(rows[0]->selection(), 0.0);
    }

    // An application's fill brightens from 0.2 to 0.3 along the quick curve while it is dragged.
    void appRowBrightensWhileDragged()
    {
        VirtualFrames frames;
        Rig r;
        r.mixer.refresh();
        AppVolumeRow row(r.mixer.apps().value(0), 1.0);
        row.resize(300, 26);
        row.show();
        QCOMPARE(row.fillOpacity(), 0.2);
        const auto fill = [&] { return row.fillOpacity(); };
        QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(100, 10));
        QVERIFY(travels(frames, fill, 0.2, 0.3));
        QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(100, 10));
        QVERIFY(travels(frames, fill, 0.3, 0.2));
    }

    // The output button holds the island open and toggles the list; choosing closes it.
    void pickAnOutput()
    {
        Rig r;
        SoundPanel panel(false, r.state, r.output, r.mixer);
        panel.resize(400, 160);
        panel.show();
        QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.outputButton().center().toPoint());
        QVERIFY(panel.picking());
        // The virtual clock stands still between the click and this line, so the hold can be
        // compared exactly.
        QCOMPARE(Clock::secondsUntil(r.state.holdUntil), 0.8);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto rows = panel.findChildren<OutputRow*>();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0]->selected());
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(r.server.defaultName, QString("pods"));
        QVERIFY(!panel.picking());
    }

    // A panel on screen watches the mixer; the last one going away stops its timer.
    void watchesWhileShown()
    {
        Rig r;
        {
            SoundPanel panel(false, r.state, r.output, r.mixer);
            panel.show();
            QVERIFY(r.mixer.timerRunning());
        }
        // The inner block has destroyed the panel by now, which is what must stop the timer.
        QVERIFY(!r.mixer.timerRunning());
    }

    void widgetButtonHasNoName()
    {
        QCOMPARE(SoundPanel::buttonWidth(300, true), SoundPanel::buttonWidth(0, true));
        // Outside the widget the first argument stops mattering at 150 or sooner; in the widget
        // even 0 and 300 give one width.
        QCOMPARE(SoundPanel::buttonWidth(300, false), SoundPanel::buttonWidth(150, false));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("widget");
        QTest::addColumn<bool>("muted");
        QTest::newRow("en") << "en" << false << false;
        QTest::newRow("ru") << "ru" << false << false;
        QTest::newRow("widget en") << "en" << true << false;
        QTest::newRow("muted en") << "en" << false << true;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(bool, widget);
        QFETCH(bool, muted);
        setAppLanguage(language);
        Rig r;
        r.server.sinkList[0].mute = muted;
        r.server.changeSinks(r.server.sinkList);
        r.mixer.refresh();
        // Only the second application gets a level, so the pictures show a row with a stored level
        // beside one without.
        r.mixer.setLevel(0.55, r.mixer.apps().value(1));
        SoundPanel panel(widget, r.state, r.output, r.mixer);
        panel.resize(widget ? 204 : 420, 160);
        // The island's black under the panel.
        panel.setAutoFillBackground(true);
        QPalette black = panel.palette();
        black.setColor(QPalette::Window, Qt::black);
        panel.setPalette(black);
        const QString name = QString("sound-panel-%1%2%3").arg(widget ? "widget-" : "", muted ? "muted-" : "", language);
        QVERIFY(!Render::savePng(Render::toImage(panel), name).isEmpty());
        panel.toggleOutputs();
        // No virtual frames drive this test, so the opening motion is ended at once and the second
        // picture shows the list at rest.
        Ticker::finishAll();
        QVERIFY(!Render::savePng(Render::toImage(panel), name + "-outputs").isEmpty());
    }
};

QTEST_MAIN(TestSoundPanel)
#include "tst_soundPanel.moc"
