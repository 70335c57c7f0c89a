/*
 * Renders the island off screen in its closed and open states and checks its size, edges and menus
 * against both the state's own numbers and sampled pixels. Each test builds a fresh Island, sets
 * its config and state, then reads the root widget and usually saves a PNG to look at. Media,
 * activity, the focus timer and the app language are shared by the whole process, so what one row
 * sets there would reach the next unless it is reset. Geometry is in points, while the rendered
 * images hold two pixels to a point.
 */
#include "Island/ClosedView.h"
#include "Island/CornerButtons.h"
#include "Island/InsideBar.h"
#include "Island/NotchRoot.h"
#include "Island/NotchState.h"
#include "Island/OpenView.h"
#include "Island/PaneMenu.h"
#include "Island/PaneTab.h"
#include "Kit/IslandButton.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Services/Activity.h"
#include "Services/Battery.h"
#include "Services/Media.h"
#include "fakes/CalendarRig.h"
#include "fakes/FakePowerSources.h"
#include "fakes/FocusTimerRig.h"
#include "fakes/RecordingSounds.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualTime.h"
#include "fakes/Tracks.h"

#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <limits>

// QTest::addColumn and QFETCH carry values in a QVariant, which needs these enums known to the
// meta-type system.
Q_DECLARE_METATYPE(Live)
Q_DECLARE_METATYPE(MenuStyle)

namespace {

// The middle of the 1240-wide root, so distances from the island's centre line can be written as
// centre ± x.
constexpr double centre = 620;

// An island with a 200 × 32 notch on settings of its own, drawn with animations off.
struct Island : TempConfig {
    explicit Island(bool notched = true)
    {
        state.setCenterX(centre);
        state.setScreenWidth(1240);
        state.setHasNotch(notched);
        state.setNotch(notched ? QSizeF(200, 32) : QSizeF(0, 24));
        root.resize(1240, 420);
        root.show();
    }
    CalendarRig calendar;
    // Members are built in this order, after the TempConfig base that supplies config and store.
    // The root is given the state, so it comes after it and is destroyed before it.
    NotchState state{config, store};
    NotchRoot root{state, config};

    // Saves a crop for the eye but returns the whole render without the backdrop, because dark()
    // and clear() judge by its alpha. The height trims only the saved file.
    QImage picture(const QString& name, double height = 120)
    {
        const QImage whole = Render::toImage(root);
        // A backdrop like a desktop, so the black island and its shadow read.
        QImage shot(whole.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(QColor(0x33, 0x66, 0xaa));
        QImage pixels = whole;
        // Drops the ratio so the pixels are copied one to one; otherwise the painter would scale
        // the picture down to half the backdrop's size.
        pixels.setDevicePixelRatio(1);
        QPainter painter(&shot);
        painter.drawImage(0, 0, pixels);
        painter.end();
        // Keeps 450 points on each side of the centre: the crop starts at pixel (620 - 450) * 2 =
        // 340 and is 1800 wide.
        const QImage cropped = shot.copy(QRect(int((centre - 450) * 2), 0, 1800, int(height * 2)));
        Render::savePng(cropped, name);
        return whole;
    }
};

// Takes a point in the root's coordinates and doubles it to find the pixel: (523, 6) reads pixel
// (1046, 12). The alpha test keeps a half-transparent black, such as a shadow, from passing as the
// body.
bool dark(const QImage& image, QPointF point)
{
    const QColor c = image.pixelColor((point * 2).toPoint());
    return c.alpha() > 240 && c.red() < 40 && c.green() < 40 && c.blue() < 40;
}

// Allows a little alpha, so a faint trace of shadow still counts as clear.
bool clear(const QImage& image, QPointF point) { return image.pixelColor((point * 2).toPoint()).alpha() < 16; }

} // namespace

class TestIslandPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Sends Qt's standard paths to test locations, so a run leaves the user's own files alone.
        QStandardPaths::setTestModeEnabled(true);
        PowerSources::install(&power_);
        power_.change(QList<PowerSource>{{true, 85, 100, true, true, 40}});
        Motion::setAnimationsOff(true);
    }
    // Runs after every row, failed ones too, and undoes what the rows leave in shared services.
    // The showcased track is not reset here; closedIsland() clears it itself.
    void cleanup()
    {
        FocusTimerRig::idle();
        Activity::shared().setSiri(false);
        Activity::shared().dismissNotice();
        time_.advance(60);
        setAppLanguage("en");
    }

    void closedIsland_data()
    {
        QTest::addColumn<Live>("live");
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "ru"}) {
            const QString suffix = QString("-") + language;
            for (Live live : {Live::none, Live::music, Live::song, Live::charging, Live::timer, Live::notice,
                              Live::alarm, Live::volume, Live::event, Live::siri})
                QTest::newRow(qPrintable(QString::number(int(live)) + suffix)) << live << QString(language);
        }
    }
    void closedIsland()
    {
        QFETCH(Live, live);
        QFETCH(QString, language);
        Island island;
        island.config.setLanguage(language);
        const QList<QColor> palette{QColor(255, 120, 80)};
        // The track of an earlier row is still in the shared service, and would show in rows that
        // expect no music.
        Media::shared().setShowcase(std::nullopt, {}, palette);
        switch (live) {
        case Live::music:
            Media::shared().setShowcase(playingTrack("Instant Crush", "Daft Punk"), {}, palette);
            break;
        case Live::song:
            Media::shared().setShowcase(
                playingTrack("Instant Crush (feat. Julian Casablancas)", "Daft Punk"), {}, palette);
            // A playing track alone gives Live::music; peeking at the title is what this row adds
            // for Live::song.
            island.state.setPeek(Peek::title);
            break;
        case Live::charging:
            Activity::shared().pluggedIn();
            break;
        case Live::timer:
            FocusTimerRig::counting(time_);
            break;
        case Live::notice:
            Activity::shared().show("Invoice.pdf", "Downloads · 248 KB", QUrl::fromLocalFile("/tmp/Invoice.pdf"), false,
                QString(), QString(), 6);
            break;
        case Live::alarm:
            FocusTimerRig::ringing(time_);
            break;
        case Live::volume:
            Activity::shared().volumeChanged(0.626);
            break;
        case Live::event:
            island.calendar.timed("Standup", 12);
            island.calendar.begin();
            break;
        case Live::siri:
            Activity::shared().setSiri(true);
            break;
        case Live::none:
            break;
        }
        // Checked first, since the size below is looked up for this state and would mean nothing
        // if the island showed another.
        QCOMPARE(island.root.live(), live);

        const QSizeF size = island.state.closedSize(live);
        const double ear = live == Live::none ? 5 : 8;
        QCOMPARE(island.root.bodySize(), size);
        QCOMPARE(island.root.ear(), ear);
        const QImage image = island.picture(QString("closed-%1-%2").arg(int(live)).arg(language), 140);
        // Solid black across the body just under the top edge, clear just past the ears.
        QVERIFY(dark(image, {centre - size.width() / 2 + 3, 6}));
        QVERIFY(dark(image, {centre + size.width() / 2 - 3, 6}));
        // The samples step past the ear as well as the body. For a body 200 wide with an ear of 5,
        // the clear points are x = 513 and 727, and the dark ones above 523 and 717.
        QVERIFY(clear(image, {centre - size.width() / 2 - ear - 2, 6}));
        QVERIFY(clear(image, {centre + size.width() / 2 + ear + 2, 6}));
        QVERIFY(clear(image, {centre, size.height() + 3}));
    }

    void openIsland_data()
    {
        QTest::addColumn<MenuStyle>("style");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("notched");
        for (const char* language : {"en", "ru"})
            for (MenuStyle style : allCases<MenuStyle>())
                for (bool notched : {true, false})
                    QTest::newRow(qPrintable(rawValue(style) + "-" + language + (notched ? "-notch" : "-flat")))
                        << style << QString(language) << notched;
    }
    void openIsland()
    {
        QFETCH(MenuStyle, style);
        QFETCH(QString, language);
        QFETCH(bool, notched);
        Island island(notched);
        island.config.setLanguage(language);
        island.config.setMenuStyle(style);
        // Glass under a notch, classic without one.
        island.config.setStyle(notched ? NotchStyle::glass : NotchStyle::classic);
        island.state.setPane(Pane::calendar);
        island.state.setOpen(true);

        const QSizeF open = island.state.openSize();
        QCOMPARE(island.root.bodySize(), open);
        QCOMPARE(island.root.ear(), 12.0);
        const QImage image = island.picture(QString("open-%1-%2-%3").arg(rawValue(style), language,
            notched ? "notch" : "flat"), open.height() + 60);
        const QPointF inside(centre - open.width() / 2 + 3, 40);
        // Glass is see-through, so under a notch the body can only be shown to be there; the
        // classic style must be solid black.
        QVERIFY(notched ? !clear(image, inside) : dark(image, inside));
        QVERIFY(clear(image, {centre - open.width() / 2 - 12 - 3, 40}));

        if (style == MenuStyle::notch) {
            QVERIFY(!island.root.menu());
            QVERIFY(!island.root.corners());
            InsideBar* bar = island.root.openView()->bar();
            QVERIFY(bar && bar->isVisible());
            QCOMPARE(bar->height(), notched ? 32 : 34);
            // The highlight sits behind the calendar tab, the third.
            QCOMPARE(bar->highlight(), QRectF(2 * 32, (bar->height() - 24) / 2.0, 30, 24));
            // The notch style has its tabs in the bar, so the checks below on the separate menu
            // and corner buttons don't apply.
            return;
        }
        PaneMenu* menu = island.root.menu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->capsule().height(), style == MenuStyle::dots ? 26.0 : 30.0);
        // Centred under the island, 8 below it.
        const QRectF capsule = menu->capsule().translated(menu->pos());
        QVERIFY(std::abs(capsule.center().x() - centre) <= 1);
        QVERIFY(std::abs(capsule.top() - (open.height() + 8)) <= 1);
        QVERIFY(island.root.corners());
        // QRect::right() is one less than the true edge, hence the + 1. The buttons end 26 inside
        // the ear's outer tip, which is 14 inside the body: for a body 600 wide, at 620 + 300 + 12
        // - 26 = 906.
        QCOMPARE(island.root.corners()->geometry().right() + 1, int(centre + open.width() / 2 + 12 - 26));
        QCOMPARE(island.root.corners()->y(), notched ? 4 : 5);
        if (style != MenuStyle::dots) {
            // Index 2 is the calendar, the pane opened above. The button's frame is in its own
            // coordinates and is moved into the menu's.
            IslandButton* selected = menu->items().at(2);
            QCOMPARE(menu->highlight(), selected->frame().translated(selected->pos()));
        }
    }

    // Whatever a hand-edited file holds, the open glass island and its menu are drawn as with the
    // nearest value the settings pages offer.
    void extremeLooksDrawAsTheirLimits_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("extra");
        QTest::addColumn<double>("glass");
        constexpr double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("1e308") << 1e308 << 40.0 << 1.0;
        QTest::newRow("-1e308") << -1e308 << 0.0 << 0.0;
        // Infinity is not treated as a very large number: like NaN it gives 0 extra and a glass
        // level of 0.65, where 1e308 gives the upper limits 40 and 1.
        QTest::newRow("infinity") << inf << 0.0 << 0.65;
        QTest::newRow("not a number") << std::nan("") << 0.0 << 0.65;
    }
    void extremeLooksDrawAsTheirLimits()
    {
        QFETCH(double, stored);
        QFETCH(double, extra);
        QFETCH(double, glass);
        // Builds a separate island for each call, so the stored and the expected values go through
        // the same steps and nothing carries over between the two pictures.
        const auto draw = [](double extraSize, double glassLevel) {
            Island island;
            island.config.setMenuStyle(MenuStyle::compact);
            island.config.setExtraWidth(extraSize);
            island.config.setExtraHeight(extraSize);
            island.config.setGlassLevel(glassLevel);
            island.state.setPane(Pane::calendar);
            island.state.setOpen(true);
            return std::pair(island.root.bodySize(), Render::toImage(island.root));
        };
        const auto [size, image] = draw(stored, stored);
        const auto [expectedSize, expected] = draw(extra, glass);
        QCOMPARE(size, expectedSize);
        // Every pixel has to match; the size is compared first because its failure message shows
        // the numbers.
        QVERIFY(image == expected);
    }

    // The island rebuilt on a change of language shows the new one: the compact menu takes the
    // width of its Russian titles.
    void languageSwitchRebuildsInTheNewLanguage()
    {
        Island island;
        island.config.setMenuStyle(MenuStyle::compact);
        island.state.setOpen(true);
        QVERIFY(island.root.menu());
        // Measured before the switch, since the same island is in Russian afterwards.
        const double english = island.root.menu()->capsule().width();
        island.config.setLanguage("ru");
        QCOMPARE(appLanguage(), QString("ru"));
        // Sets no language of its own, so it is built in the app language the first island's
        // setting has just changed. It gives the width the first island must have reached by
        // rebuilding.
        Island russian;
        russian.config.setMenuStyle(MenuStyle::compact);
        russian.state.setOpen(true);
        const double width = russian.root.menu()->capsule().width();
        QVERIFY2(width > english, qPrintable(QString("%1 vs %2").arg(width).arg(english)));
        // The menu is asked for again, not kept from before the switch, as the rebuild may have
        // replaced it.
        QCOMPARE(island.root.menu()->capsule().width(), width);
        island.picture("open-compact-switched-to-ru", island.state.openSize().height() + 60);
    }

private:
    VirtualTime time_;
    RecordingSounds sounds_;
    // Installed by address in initTestCase(), so it has to last for the whole run and not for one
    // test.
    FakePowerSources power_;
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestIslandPictures)
#include "tst_islandPictures.moc"
