/*
 * Checks the controls of the settings window one at a time, without the window itself. Each is
 * built directly, given mouse or hover events, and then read through its accessors or by drawing
 * it into an image and looking at the pixels. Animations are off for the whole run, so a value can
 * be compared right after the event that changes it. The info dot's delays run on a virtual clock
 * that the test advances.
 */
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Settings/Controls/InfoDot.h"
#include "Settings/Controls/PillSwitch.h"
#include "Settings/Controls/PlateButton.h"
#include "Settings/Controls/SettingsCard.h"
#include "Settings/Controls/SettingsRow.h"
#include "Settings/Controls/StatusLabel.h"
#include "Settings/Controls/SwitchRow.h"
#include "Model/SystemFont.h"
#include "Settings/Window/SidebarMaterial.h"
#include "fakes/PaintCount.h"
#include "fakes/VirtualTime.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Sends the event straight to the widget, so the real pointer's place does not matter, and the
// widget has handled it by the time this returns.
void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(12, 12), QPointF(12, 12), QPointF(12, 12));
    QApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// The darkest pixel's alpha-weighted darkness of a widget drawn on white.
int ink(QWidget& widget)
{
    // White counts as 0 and black as 255, so black at 45 % opacity comes to about 115. Comparing
    // two results for one widget therefore shows how far it has faded.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, which would otherwise cover the white
    // and be measured as well.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return 255 - darkest;
}

} // namespace

class TestSettingsKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setAnimationsOff(true); }
    // Runs before each test and each table row, as the language is global.
    void init() { setAppLanguage(QStringLiteral("en")); }

    void switchFlipsOnReleaseWherever_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::newRow("on the switch") << QPoint(21, 12);
        // Well outside the switch: where the button is let go makes no difference once the press
        // was on it.
        QTest::newRow("dragged far away") << QPoint(300, -80);
    }

    void switchFlipsOnReleaseWherever()
    {
        QFETCH(QPoint, release);
        PillSwitch pill(false);
        pill.show();
        QSignalSpy toggled(&pill, &PillSwitch::toggled);
        QTest::mousePress(&pill, Qt::LeftButton, {}, QPoint(10, 12));
        QVERIFY(pill.pressed());
        // The press widens the knob from 20 to 25 but changes nothing else; the flip and its one
        // signal wait for the release.
        QCOMPARE(pill.knobWidth(), 25.0);
        QCOMPARE(toggled.size(), 0);
        QVERIFY(!pill.isOn());
        QTest::mouseRelease(&pill, Qt::LeftButton, {}, release);
        QVERIFY(!pill.pressed());
        QCOMPARE(pill.knobWidth(), 20.0);
        QVERIFY(pill.isOn());
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().first().toBool(), true);
    }

    void switchRowWritesAndRereadsItsSetting()
    {
        bool stored = true;
        // The row keeps no setting of its own: the first function reads it and the second writes
        // it.
        SwitchRow row(QStringLiteral("Open on hover"), QString(), true, [&] { return stored; },
            [&](bool on) { stored = on; });
        QVERIFY(row.pill()->isOn());
        QTest::mouseClick(row.pill(), Qt::LeftButton, {}, QPoint(20, 12));
        QVERIFY(!stored);
        // Changed behind the row's back, as another part of a program might do. The click left the
        // switch off, so finding it on again proves that refresh() read the setting.
        stored = true;
        row.refresh();
        QVERIFY(row.pill()->isOn());
    }

    void disabledControlsFade()
    {
        PillSwitch pill(true);
        const int lit = ink(pill);
        pill.setEnabled(false);
        // The bound leaves room above the expected 0.45 for rounding and smoothed edges.
        QVERIFY2(ink(pill) < lit * 0.6, "a disabled switch is drawn at 45 %");

        PlateButton plate(QStringLiteral("Reset"), true);
        // ink() draws at the widget's current size, so the plate has to have its real size first.
        plate.resize(plate.sizeHint());
        const int shown = ink(plate);
        plate.setEnabled(false);
        const int faded = ink(plate);
        QVERIFY2(faded < shown * 0.5 && faded > shown * 0.3, "a disabled plate is drawn at 40 %");
    }

    void platePressShrinksAndClicks()
    {
        PlateButton plate(QStringLiteral("Reset"));
        plate.resize(plate.sizeHint());
        QCOMPARE(plate.height(), 28);
        QSignalSpy clicked(&plate, &QPushButton::clicked);
        QTest::mousePress(&plate, Qt::LeftButton, {}, QPoint(plate.width() / 2, 14));
        QCOMPARE(plate.scale(), 0.96);
        QTest::mouseRelease(&plate, Qt::LeftButton, {}, QPoint(plate.width() / 2, 14));
        QCOMPARE(plate.scale(), 1.0);
        QCOMPARE(clicked.size(), 1);
        // The capsule's cut-off corner is not the button.
        QTest::mouseClick(&plate, Qt::LeftButton, {}, QPoint(1, 1));
        // With ends of radius 14 on a height of 28, the point (1, 1) lies about 18.4 from the
        // centre of the curve at (14, 14), so it is outside the shape and the count stays at 1.
        QCOMPARE(clicked.size(), 1);
    }

    void infoDotTimeline_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("showing");
        // Leaving cancels an opening that is still pending: the second of waiting afterwards would
        // be more than enough for it.
        QTest::newRow("passing across opens nothing") << "enter wait:0.44 leave wait:1" << false;
        QTest::newRow("resting 0.45 s opens") << "enter wait:0.45" << true;
        QTest::newRow("resting 0.44 s not yet") << "enter wait:0.44" << false;
        QTest::newRow("leaving closes after 0.25 s") << "enter wait:1 leave wait:0.25" << false;
        QTest::newRow("still open 0.24 s after leaving") << "enter wait:1 leave wait:0.24" << true;
        QTest::newRow("coming back within 0.25 s keeps it") << "enter wait:1 leave wait:0.2 enter wait:2" << true;
        QTest::newRow("a click opens at once") << "enter click" << true;
        // The opening scheduled on entering is still due after the click has opened the note; when
        // it comes it has to leave the note open, not toggle it.
        QTest::newRow("the show scheduled on entering keeps it open") << "enter click wait:0.45" << true;
        QTest::newRow("a second click closes") << "enter wait:1 click" << false;
    }

    void infoDotTimeline()
    {
        QFETCH(QString, script);
        VirtualTime time;
        QWidget host;
        auto* dot = new InfoDot(QStringLiteral("Extra room around what the open island shows."), &host);
        host.show();
        // Steps are separated by spaces and run in order. Whatever is not enter, leave or click is
        // a wait, with its seconds after the colon: "wait:0.44" advances the clock by 0.44.
        for (const QString& step : script.split(' ')) {
            if (step == QLatin1String("enter"))
                enter(*dot);
            else if (step == QLatin1String("leave"))
                leave(*dot);
            else if (step == QLatin1String("click"))
                QTest::mouseClick(dot, Qt::LeftButton, {}, QPoint(12, 12));
            else
                time.advance(step.section(':', 1).toDouble());
        }
        QTEST(dot->showing(), "showing");
        // The popover may not exist yet if the dot was never opened, hence the null check before
        // asking whether it is visible.
        QCOMPARE(dot->popover() && dot->popover()->isVisible(), dot->showing());
    }

    void infoDotLightsBeforeItsPopover()
    {
        VirtualTime time;
        InfoDot dot(QStringLiteral("Note"));
        dot.show();
        enter(dot);
        QVERIFY(dot.hovered());
        // The clock has not moved since the pointer came, so the dot is lit while its note is
        // still waiting to open.
        QVERIFY(!dot.showing());
        const QImage lit = dot.grab().toImage();
        leave(dot);
        QVERIFY(dot.grab().toImage() != lit);
    }

    void sidebarRepaintsWhenTheWindowTurnsActiveOrNot()
    {
        QWidget window;
        auto* sidebar = new SidebarMaterial(&window);
        sidebar->resize(232, 400);
        window.resize(600, 400);
        window.show();
        QApplication::processEvents();
        PaintCount count;
        // Installed after the first events have been processed, so that the paints of showing the
        // window are not counted.
        sidebar->installEventFilter(&count);
        for (bool active : {false, true, false}) {
            const int before = count.paints;
            QApplication::setActiveWindow(active ? &window : nullptr);
            QApplication::processEvents();
            QCOMPARE(sidebar->isActiveWindow(), active);
            // Exactly one: none would leave the old look on screen, and more would be wasted
            // drawing.
            QCOMPARE(count.paints, before + 1);
        }
    }

    // "Allowed" is sized for, and drawn in, its own 12-point semibold, not the widget's font.
    void allowedLabelInItsOwnFont()
    {
        StatusLabel label(true);
        const double word = QFontMetricsF(SystemFont::of(12, QFont::DemiBold)).horizontalAdvance(label.text());
        // Rounded up so that the word is not cut: a word 46.3 wide makes 83.3 in all, and the
        // label 84.
        QCOMPARE(label.width(), int(std::ceil(13 + 4 + word + 20)));
    }

    void cardsAndRows()
    {
        SettingsCard plain(QStringLiteral("Island size"));
        QCOMPARE(plain.titleLabel()->text(), QStringLiteral("ISLAND SIZE"));
        QVERIFY(!plain.infoDot());
        SettingsCard noted(QStringLiteral("Island size"), QStringLiteral("Extra room."));
        QVERIFY(noted.infoDot());
        QCOMPARE(noted.infoDot()->text(), QStringLiteral("Extra room."));

        // Only rows that are not last draw their divider, inset 16 on both sides.
        for (bool last : {false, true}) {
            SettingsRow row(QStringLiteral("Title"), QString(), last, nullptr);
            row.resize(400, 46);
            QImage image(row.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            row.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            QCOMPARE(qAlpha(image.pixel(200, 45)) > 0, !last);
            QCOMPARE(qAlpha(image.pixel(8, 45)), 0);
            QCOMPARE(qAlpha(image.pixel(392, 45)), 0);
        }

        // A long note wraps inside the 460-wide column, so the control stays at the trailing edge.
        auto* control = new PillSwitch(false);
        // Far too long for one line, and it starts with 40 letters without a space to break at.
        SettingsRow row(QStringLiteral("Title"), QString(40, QLatin1Char('w')) + QString(" word").repeated(30), false,
            control);
        // heightForWidth() gives -1 for a widget whose height does not depend on its width; 120 is
        // used then.
        row.resize(720, row.heightForWidth(720) > 0 ? row.heightForWidth(720) : 120);
        row.show();
        QVERIFY(row.noteLabel()->width() <= SettingsRow::textWidth);
        // QRect::right() is the last column inside the rectangle, one less than x plus width,
        // hence the extra 1: 703.
        QCOMPARE(control->geometry().right(), 720 - 16 - 1);
        QCOMPARE(row.titleLabel()->x(), 16);

        // A row without a control starts its text at the leading edge all the same.
        SettingsRow bare(QStringLiteral("Images"), QStringLiteral("PNG · JPEG"), false, nullptr);
        bare.resize(720, 60);
        bare.show();
        QCOMPARE(bare.titleLabel()->x(), 16);
        QCOMPARE(bare.noteLabel()->x(), 16);
    }
};

QTEST_MAIN(TestSettingsKit)
#include "tst_settingsKit.moc"
