/*
 * Tests the home screen's player widget by feeding it tracks through media and reading its cover,
 * glow, buttons and empty state. A Rig holds the media, a temporary configuration and one widget
 * on a black backdrop. It starts without a track, so the tests see the empty state until they set
 * a showcase. With animations off, each change to the media or the settings can be checked in the
 * next statement.
 */
#include "Kit/GlyphButton.h"
#include "Kit/RoundPlay.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Sections/Home/Widgets/PlayerWidget.h"
#include "Sections/Music/CoverButton.h"
#include "Sections/Music/MusicLaunchers.h"
#include "fakes/FakeRunningPlayers.h"
#include "fakes/MediaFixtures.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"

#include <QStandardPaths>
#include <QtTest>

namespace {

// The artist can be replaced, by an empty one too, so the subtitle test can reach the fallback to
// the player's name.
Media::Track song(bool playing, const QString& artist = "M83")
{
    Media::Track t;
    t.title = "Midnight City, a very long title that never fits on one line";
    t.artist = artist;
    t.bundleID = "com.spotify.client";
    t.playing = playing;
    t.duration = 243;
    return t;
}

struct Rig : TempConfig {
    Rig()
    {
        backdrop.setAutoFillBackground(true);
        backdrop.setPalette(QPalette(Qt::black));
        // Leaves a border of 20 round the widget's frame on every side.
        backdrop.resize(PlayerWidget::frame + QSize(40, 40));
        widget = new PlayerWidget(media, config, &backdrop);
        // The widget is larger than its frame, to give the glow room. Moving it back by that room
        // puts the frame, not the widget's outer edge, at the border.
        widget->move(20 - PlayerWidget::glowRoom, 20 - PlayerWidget::glowRoom);
        backdrop.show();
    }
    VirtualTime time;
    Media media;
    QWidget backdrop;
    // Belongs to the backdrop, which deletes it as its child.
    PlayerWidget* widget;
};

} // namespace

class TestPlayerWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        setAppLanguage("en");
        Motion::setAnimationsOff(true);
    }
    void cleanup() { Motion::setAnimationsOff(false); }

    void subtitle_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("line");
        QTest::newRow("artist") << "M83" << "Spotify" << "M83";
        QTest::newRow("no artist: the player") << "" << "Spotify" << "Spotify";
        QTest::newRow("neither") << "" << "" << "";
    }
    void subtitle()
    {
        QFETCH(QString, artist);
        QFETCH(QString, app);
        QFETCH(QString, line);
        QCOMPARE(PlayerWidget::subtitle(song(true, artist), app), line);
    }

    // Playing and paused looks, the glow setting, the empty state, and the buttons.
    void followsMedia()
    {
        Rig rig;
        QVERIFY(rig.widget->emptyState()->isVisible());
        QCOMPARE(rig.widget->launchers()->pills().size(), 2);
        QCOMPARE(rig.widget->glowOpacity(), 0.0);

        rig.media.setShowcase(song(true), MediaFixtures::disc(120, 120, false), {QColor(200, 40, 60)});
        QVERIFY(rig.widget->playerBlock()->isVisible());
        QVERIFY(!rig.widget->emptyState()->isVisible());
        QCOMPARE(rig.widget->coverButton()->shrink(), 1.0);
        QCOMPARE(rig.widget->glowOpacity(), 0.6);
        QVERIFY(rig.widget->playButton()->playing());

        // Passes the current artwork and colours back in, so that only the playing flag changes.
        // The cover then shrinks to 0.95 and the glow halves from 0.6 to 0.3.
        rig.media.setShowcase(song(false), rig.media.artwork(), rig.media.palette());
        QCOMPARE(rig.widget->coverButton()->shrink(), 0.95);
        QCOMPARE(rig.widget->glowOpacity(), 0.3);
        rig.config.setPlayerGlow(false);
        QCOMPARE(rig.widget->glowOpacity(), 0.0);
        // The glow is switched on again first, so the zero that follows can only come from the
        // missing cover and colours.
        rig.config.setPlayerGlow(true);
        rig.media.setShowcase(song(false), QImage(), {});
        QCOMPARE(rig.widget->glowOpacity(), 0.0);

        FakeRunningPlayers players;
        players.launch("com.spotify.client");
        QTest::mouseClick(rig.widget->coverButton(), Qt::LeftButton);
        QCOMPARE(players.raised, QStringList{"com.spotify.client"});

        // The player still runs, but no track points to it any more. Another click on the cover
        // must therefore leave the count of raised players at 1.
        rig.media.setShowcase(std::nullopt, QImage(), {});
        QVERIFY(rig.widget->emptyState()->isVisible());
        QTest::mouseClick(rig.widget->coverButton(), Qt::LeftButton);
        QCOMPARE(players.raised.size(), 1);
    }

    // Every piece stays inside the 252 × 112 frame, the compact pills included.
    void fitsItsFrame()
    {
        Rig rig;
        // A track is shown, yet the launchers are measured too, because the check below looks at
        // geometry and not at visibility.
        rig.media.setShowcase(song(true), QImage(), {});
        const QRect frame(QPoint(0, 0), PlayerWidget::frame);
        QCOMPARE(rig.widget->contentsRect().size(), PlayerWidget::frame);
        // The casts give the list a single element type, as the buttons and the launchers are
        // different classes.
        for (QWidget* child : {static_cast<QWidget*>(rig.widget->previousButton()),
                 static_cast<QWidget*>(rig.widget->playButton()), static_cast<QWidget*>(rig.widget->nextButton()),
                 static_cast<QWidget*>(rig.widget->launchers())})
            QVERIFY2(frame.contains(child->geometry().translated(child->parentWidget()->mapTo(rig.widget, QPoint(0, 0)))
                                        .translated(-rig.widget->contentsRect().topLeft())),
                qPrintable(child->metaObject()->className()));
        QVERIFY(MusicLaunchers::look(true).height < MusicLaunchers::look(false).height);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        // The state is 0 for playing, 1 for paused and 2 for empty. It also serves as the index
        // into the list of names, so the two must keep the same order.
        QTest::addColumn<int>("state");
        for (const QString language : {"en", "ru"}) {
            QTest::newRow(qPrintable(language + " playing")) << language << 0;
            QTest::newRow(qPrintable(language + " paused")) << language << 1;
            QTest::newRow(qPrintable(language + " empty")) << language << 2;
        }
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, state);
        setAppLanguage(language);
        Rig rig;
        // State 2 sets no track and keeps the empty state that the Rig starts with.
        if (state < 2)
            rig.media.setShowcase(song(state == 0), MediaFixtures::disc(120, 120, false), {QColor(200, 40, 60)});
        const QString name = QStringList{"playing", "paused", "empty"}.at(state);
        const QImage image = Render::toImage(rig.backdrop);
        // An empty result from saving fails the test, so a picture that was not written does not
        // go unnoticed.
        QVERIFY(!Render::savePng(image, "player-widget-" + name + "-" + language).isEmpty());
    }
};

QTEST_MAIN(TestPlayerWidget)
#include "tst_playerWidget.moc"
