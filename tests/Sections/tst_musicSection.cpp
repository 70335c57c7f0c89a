/*
 * Tests the music section from its pure layout and subtitle functions up to a live view whose
 * clicks end in an adapter process. Most view tests build a Section, which joins a temporary
 * configuration, virtual time, media and island state to one view on a black backdrop. Tests
 * change the media, settings or state and read the result from the view's widgets or from a
 * rendered picture. Animations are off during each test, so results can be read right after a
 * change. When a change alters the section's size, fit must run before geometry or pictures are
 * checked.
 */
#include "Island/NotchState.h"
#include "Kit/GlyphButton.h"
#include "Kit/RoundPlay.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Sections/Music/CoverButton.h"
#include "Sections/Music/MusicLaunchers.h"
#include "Sections/Music/MusicView.h"
#include "Sections/Music/SeekBar.h"
#include "Sections/Music/SoundButton.h"
#include "fakes/FakeRunningPlayers.h"
#include "fakes/MediaFixtures.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Builds a track 71 s into 243 s. The caller passes the time of reading, so the timestamp can come
// from the virtual clock.
Media::Track song(const QDateTime& read, bool playing = true)
{
    Media::Track t;
    t.title = "Midnight City (Extended Night Drive Version)";
    t.artist = "M83";
    t.album = "Hurry Up, We're Dreaming";
    t.bundleID = "com.spotify.client";
    t.playing = playing;
    t.duration = 243;
    t.elapsed = 71;
    t.timestamp = read;
    return t;
}

// The section on an island's state, drawn on black as the island shows it.
struct Section : TempConfig {
    // Media is filled before the view is built, so the view starts with its track or with none.
    // The sound callbacks are moved into the view, and the default leaves them empty.
    explicit Section(bool withTrack, MusicView::Sound sound = {})
    {
        if (withTrack)
            media.setShowcase(song(time.current()), MediaFixtures::disc(240, 240, false), {QColor(230, 60, 70)});
        backdrop.setAutoFillBackground(true);
        backdrop.setPalette(QPalette(Qt::black));
        view = new MusicView(state, config, media, std::move(sound), &backdrop);
        fit();
        backdrop.show();
    }
    // Sizes the view from the island state plus the view's own margins, and leaves 12 of black on
    // each side. The size is taken at the moment of the call, so it has to be called again after
    // the sound panel or the extended setting changes.
    void fit()
    {
        const QSize size = state.musicSize().toSize().grownBy(view->contentsMargins());
        backdrop.resize(size + QSize(24, 24));
        view->setGeometry(QRect(QPoint(12, 12), size));
    }
    // Renders the backdrop, not just the view, so the picture includes the black border. It has
    // two pixels per unit, so callers double their coordinates.
    QImage picture(const QString& name)
    {
        QImage image = Render::toImage(backdrop);
        Render::savePng(image, name);
        return image;
    }

    // Members are built in this order and destroyed in reverse, so the virtual clock exists before
    // the media and the state and outlives both.
    VirtualTime time;
    Media media;
    NotchState state{config, store};
    QWidget backdrop;
    // Owned by the backdrop as its child, so it is never deleted here.
    MusicView* view = nullptr;
};

} // namespace

class TestMusicSection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sends Qt's standard paths to test locations, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        setAppLanguage("en");
        Motion::setAnimationsOff(true);
    }
    void cleanup() { Motion::setAnimationsOff(false); }

    // The player's rows in the compact and extended player, with the sound panel below.
    void layout_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("seek");
        QTest::addColumn<double>("transportTop");
        QTest::addColumn<double>("panelBottom");
        // The transport row is 40 high: from 97 it ends at 137, within 138. In the compact player
        // it runs from 70 to 110 and fills the height exactly.
        QTest::newRow("extended") << true << false << 138.0 << true << 97.0 << 0.0;
        QTest::newRow("compact") << false << false << 110.0 << false << 70.0 << 0.0;
        // The panel adds 176 below either player: 138 + 176 = 314 and 110 + 176 = 286. Without a
        // panel its rectangle is empty and its bottom is 0.
        QTest::newRow("extended with the panel") << true << true << 138.0 << true << 97.0 << 314.0;
        QTest::newRow("compact with the panel") << false << true << 110.0 << false << 70.0 << 286.0;
    }
    void layout()
    {
        QFETCH(bool, extended);
        QFETCH(bool, panel);
        QFETCH(double, height);
        QFETCH(bool, seek);
        QFETCH(double, transportTop);
        QFETCH(double, panelBottom);
        const auto l = MusicView::layout(440, extended, panel);
        QCOMPARE(l.playerHeight, height);
        QCOMPARE(!l.seek.isEmpty(), seek);
        if (seek)
            QCOMPARE(l.seek.top(), 72.0);
        QCOMPARE(l.transport.top(), transportTop);
        QCOMPARE(l.transport.bottom(), transportTop + 40);
        QVERIFY(l.transport.bottom() <= height);
        QCOMPARE(l.panel.bottom(), panelBottom);
        QCOMPARE(l.hairline.isEmpty(), !panel);
        // The row sits midway between shuffle (pulled 7 out) and the sound button.
        QCOMPARE(l.stackCentre, (23 + 406) / 2.0);
        QCOMPARE(l.title.left(), 74.0);
        QCOMPARE(l.title.right(), 400.0);
    }

    void subtitle_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << "M83" << "Hurry Up" << "Spotify" << "M83 · Hurry Up";
        QTest::newRow("artist only") << "M83" << "" << "Spotify" << "M83";
        QTest::newRow("album only") << "" << "Hurry Up" << "Spotify" << "Hurry Up";
        QTest::newRow("neither: the player") << "" << "" << "Spotify" << "Spotify";
        QTest::newRow("nothing at all") << "" << "" << "" << "";
    }
    void subtitle()
    {
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QFETCH(QString, app);
        QFETCH(QString, line);
        Media::Track t;
        t.artist = artist;
        t.album = album;
        QCOMPARE(MusicView::subtitle(t, app), line);
    }

    // The button flips the panel, which the island state keeps, and holds the island open
    // 0.8 s after each click; the button shows the current output.
    void soundPanelToggles()
    {
        int refreshed = 0;
        // The first callback names the current output, the second counts refreshes and the third
        // stays empty. Building the view alone must refresh once, before any click.
        Section s(false, {[] { return QString("headphones"); }, [&] { ++refreshed; }, {}});
        QCOMPARE(refreshed, 1);
        QCOMPARE(s.view->soundButton()->glyph(), Glyph::headphones);
        QVERIFY(!s.view->panelArea()->isVisible());
        QTest::mouseClick(s.view->soundButton(), Qt::LeftButton);
        QVERIFY(s.state.soundPanel());
        // Virtual time stands still between the click and this check, so the hold can be compared
        // exactly.
        QCOMPARE(s.state.holdUntil, s.time.current().addMSecs(800));
        QVERIFY(s.view->soundButton()->active());
        // The open panel makes the section taller, so the view is resized before the panel's
        // geometry is read.
        s.fit();
        QVERIFY(s.view->panelArea()->isVisible());
        // The panel starts where the extended player ends, at 138. Layout coordinates count from
        // inside the margins, hence the shift by the contents corner.
        QCOMPARE(s.view->panelArea()->geometry(), QRect(0, 138, 440, 176).translated(s.view->contentsRect().topLeft()));
        // At this point 0.3 s of the first hold remain. The second click must start a new one,
        // ending 1.3 s after the first click, and closing the panel holds the island just as
        // opening it does.
        s.time.advance(0.5);
        QTest::mouseClick(s.view->soundButton(), Qt::LeftButton);
        QVERIFY(!s.state.soundPanel());
        QCOMPARE(s.state.holdUntil, s.time.current().addMSecs(800));
        QVERIFY(!s.view->panelArea()->isVisible());

        // A new view of the same island opens as it was left.
        s.state.setSoundPanel(true);
        MusicView again(s.state, s.config, s.media);
        QVERIFY(again.soundButton()->active());
    }

    // Shuffle, previous, play/pause and next go to the adapter; a drag on the bar seeks.
    // The cover's glow fades out round the cover on every side, the view's edge does not cut it.
    void coverGlowFadesOutOnEverySide()
    {
        Section s(true);
        const QImage image = s.picture("music-glow");
        const QRect cover(s.view->coverButton()->mapTo(&s.backdrop, QPoint(0, 0)), s.view->coverButton()->size());
        const QRect view = s.view->geometry();
        // Takes coordinates in backdrop units and doubles them for the picture. On a black
        // backdrop the red channel measures the glow, whose palette colour is mostly red.
        const auto red = [&](int x, int y) { return qRed(image.pixel(2 * x, 2 * y)); };
        const QPoint middle = cover.center();
        // Probes about 6 outside each side of the cover, where the glow must still be visible.
        for (const QPoint& beside : {QPoint(cover.left() - 6, middle.y()), QPoint(middle.x(), cover.top() - 6),
                 QPoint(cover.right() + 6, middle.y() - 20), QPoint(middle.x(), cover.bottom() + 6)})
            QVERIFY2(red(beside.x(), beside.y()) > 12, qPrintable(QString("no glow at %1,%2").arg(beside.x()).arg(beside.y())));
        // At the view's left and top edges the glow must have faded almost to black. A higher
        // value there would mean that the edge cuts it off.
        for (const QPoint& edge : {QPoint(view.left(), middle.y()), QPoint(middle.x(), view.top())})
            QVERIFY2(red(edge.x(), edge.y()) < 3, qPrintable(QString("glow cut at %1,%2").arg(edge.x()).arg(edge.y())));
    }

    void transportReachesThePlayer()
    {
        Section s(true);
        QTemporaryDir dir;
        const QString log = dir.filePath("adapter.log");
        // Set before the adapter is chosen, so that processes started from then on inherit the
        // log's path.
        qputenv("FAKE_ADAPTER_LOG", log.toLocal8Bit());
        s.media.setAdapter(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/fakeAdapter");
        // Reads the whole log afresh on each call. While the file does not exist yet the read
        // yields an empty list, and the waiting comparison tries again. Sorting removes any
        // dependence on the order in which the commands were written.
        const auto lines = [&] {
            QFile file(log);
            file.open(QIODevice::ReadOnly);
            QStringList read = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            read.sort();
            return read;
        };
        QTest::mouseClick(s.view->shuffleButton(), Qt::LeftButton);
        QTest::mouseClick(s.view->previousButton(), Qt::LeftButton);
        QTest::mouseClick(s.view->playButton(), Qt::LeftButton);
        QTest::mouseClick(s.view->nextButton(), Qt::LeftButton);
        SeekBar* bar = s.view->seekBar();
        const QRectF r = bar->barRect();
        // A click in the middle of the bar asks for half of 243 s, which is 121.5 s or 121500000
        // microseconds in the log.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPointF(r.left() + r.width() / 2, r.center().y()).toPoint());
        // Each goes to the player of the track shown.
        QStringList sent{"seek 121500000", "send 2", "send 4", "send 5", "send 6"};
        for (QString& line : sent)
            line += " --player=com.spotify.client";
        QTRY_COMPARE(lines(), sent);
        // The track started as playing, so one click on play must leave it paused.
        QVERIFY(!s.media.track()->playing);
        qunsetenv("FAKE_ADAPTER_LOG");
    }

    // The seek bar follows the extended-player setting; the track's coming and going switches
    // the player and the empty state.
    void statesFollowTheirSources()
    {
        Section s(true);
        QVERIFY(s.view->playerBlock()->isVisible());
        QVERIFY(!s.view->emptyState()->isVisible());
        QVERIFY(s.view->seekBar()->isVisible());
        QCOMPARE(s.view->shownSubtitle(), "M83 · Hurry Up, We're Dreaming");
        QCOMPARE(s.view->barsOpacity(), 0.95);
        s.config.setPlayerExtended(false);
        QVERIFY(!s.view->seekBar()->isVisible());
        s.config.setPlayerExtended(true);
        QVERIFY(s.view->seekBar()->isVisible());

        // The same song, now paused and without a cover: the bars dim from 0.95 to 0.45 and the
        // button stops showing the playing state.
        s.media.setShowcase(song(s.time.current(), false), QImage(), {});
        QCOMPARE(s.view->barsOpacity(), 0.45);
        QVERIFY(!s.view->playButton()->playing());

        s.media.setShowcase(std::nullopt, QImage(), {});
        QVERIFY(!s.view->playerBlock()->isVisible());
        QVERIFY(s.view->emptyState()->isVisible());
        QCOMPARE(s.view->launchers()->pills().size(), 2);
    }

    // A click on the cover raises the track's player only while it runs.
    void coverClickRaisesRunningPlayer()
    {
        Section s(true);
        FakeRunningPlayers players;
        QTest::mouseClick(s.view->coverButton(), Qt::LeftButton);
        // The track names a player, but that player has not been launched yet, so the first click
        // must raise nothing.
        QVERIFY(players.raised.isEmpty());
        players.launch("com.spotify.client");
        QTest::mouseClick(s.view->coverButton(), Qt::LeftButton);
        QCOMPARE(players.raised, QStringList{"com.spotify.client"});
    }

    // Pictures of each state in both languages, kept under build/artifacts.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("track");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("panel");
        for (const QString language : {"en", "ru"}) {
            // Joins the language and the name into row names such as "en track compact". The test
            // library copies the name, so the temporary string may go afterwards.
            const auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(language + name)); };
            row(" track") << language << true << true << false;
            row(" track compact") << language << true << false << false;
            row(" track panel") << language << true << true << true;
            row(" empty") << language << false << true << false;
            row(" empty panel") << language << false << true << true;
        }
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(bool, track);
        QFETCH(bool, extended);
        QFETCH(bool, panel);
        setAppLanguage(language);
        Section s(track);
        s.config.setPlayerExtended(extended);
        s.state.setSoundPanel(panel);
        // Runs after both the setting and the panel are set, because the constructor fitted the
        // view to the earlier state.
        s.fit();
        // A compact track in English gives "music-track-compact-en", so each row has its own name.
        const QString name = QStringLiteral("music-%1%2%3-%4")
                                 .arg(track ? "track" : "empty", extended ? "" : "-compact", panel ? "-panel" : "", language);
        const QImage image = s.picture(name);
        QCOMPARE(image.size(), s.backdrop.size() * 2);
        // The sound button's square is drawn at the right, near-white while the panel is open.
        SoundButton* button = s.view->soundButton();
        // Samples 5 in from the button's left edge at half its height, to read the square's fill
        // and not the glyph.
        const QPoint fill = button->mapTo(&s.backdrop, QPoint(5, button->height() / 2));
        const int lightness = QColor(image.pixel(fill * 2)).lightness();
        // The lower bound of 15 for a closed panel proves that the square is drawn at all, since
        // the bare backdrop would read 0.
        QVERIFY2(panel ? lightness > 200 : (lightness > 15 && lightness < 80), qPrintable(QString::number(lightness)));
    }
};

QTEST_MAIN(TestMusicSection)
#include "tst_musicSection.moc"
