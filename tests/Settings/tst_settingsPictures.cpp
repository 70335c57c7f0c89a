/*
 * Draws the settings window and the page stages to PNG pictures for a person to look at, and makes
 * a few checks on the same images. One test builds a SettingsRoot per table row, lets virtual time
 * pass and takes its picture; the other leaves out the window and steps a SettingsStage through
 * chosen beats by hand. Config folder, animations and the shared Config are set once before them.
 * The palette is set before a widget is built.
 */
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Settings/Stage/SettingsStage.h"
#include "Settings/Window/SettingsPalette.h"
#include "Settings/Window/SettingsRoot.h"
#include "fakes/Render.h"
#include "fakes/VirtualTime.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(SettingsPage)

namespace {

// Copies the application's palette and changes its Window colour alone, so the other roles stay as
// they were. The change outlasts the test that made it, so each test sets its own.
void usePalette(bool dark)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
    QApplication::setPalette(palette);
}

} // namespace

class TestSettingsPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Settings of this test's own: the shared test folder is written by tests running alongside.
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        Motion::setAnimationsOff(true);
        Config::shared().reset();
        // The sample notice on the notifications page needs live messages.
        Config::shared().setLiveMessages(true);
    }
    void init() { Config::shared().setLanguage(QStringLiteral("en")); }

    void window_data()
    {
        QTest::addColumn<SettingsPage>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        for (SettingsPage page : {SettingsPage::general, SettingsPage::music, SettingsPage::notifications})
            for (const char* language : {"en", "ru"})
                for (bool dark : {true, false})
                    QTest::addRow("%s-%s-%s", qPrintable(SettingsPages::id(page)), language, dark ? "dark" : "light")
                        << page << QString::fromLatin1(language) << dark;
    }

    void window()
    {
        QFETCH(SettingsPage, page);
        QFETCH(QString, language);
        QFETCH(bool, dark);
        VirtualTime time;
        usePalette(dark);
        Config::shared().setLanguage(language);
        SettingsRoot root;
        root.resize(940, 640);
        root.show();
        root.nav().open(page);
        // 0.2 s for the opened page to take its place in the column, then two beats of 1.05 s for
        // its stage: 2.3 s in all.
        time.advance(0.2 + 1.05 * 2);
        QApplication::processEvents();
        // The picture has twice the window's resolution: the point (250, 630) of the 940 × 640
        // window is pixel (500, 1260), the one checked below.
        const QImage picture = Render::toImage(root);
        Render::savePng(picture, QStringLiteral("settings-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        // The page column stands on the ground grey of the appearance.
        QCOMPARE(picture.pixelColor(2 * 250, 2 * 630).rgb(), SettingsPalette::ground(dark).rgb());
        QCOMPARE(SettingsPalette::dark(), dark);
    }

    void stages_data()
    {
        QTest::addColumn<SettingsPage>("page");
        for (SettingsPage page : SettingsPages::all())
            if (SettingsPages::hasStage(page))
                QTest::newRow(qPrintable(SettingsPages::id(page))) << page;
    }

    // Each page's stage at five moments of its demo, kept for a person to look at. The demo
    // moves: some moment differs from the first.
    void stages()
    {
        QFETCH(SettingsPage, page);
        VirtualTime time;
        usePalette(true);
        SettingsStage stage(page);
        stage.resize(700, SettingsStage::height);
        stage.show();
        QList<QImage> moments;
        for (int tick : {0, 1, 2, 3, 5}) {
            // No virtual time passes between the pictures, so the tick set here is what moves the
            // demo.
            stage.setTick(tick);
            QApplication::processEvents();
            const QImage picture = Render::toImage(stage);
            QVERIFY(!picture.isNull());
            Render::savePng(picture,
                QStringLiteral("stage-%1-%2").arg(SettingsPages::id(page)).arg(tick));
            moments.append(picture);
        }
        QVERIFY(std::any_of(moments.begin() + 1, moments.end(), [&](const QImage& later) { return later != moments.first(); }));
    }
};

QTEST_MAIN(TestSettingsPictures)
#include "tst_settingsPictures.moc"
