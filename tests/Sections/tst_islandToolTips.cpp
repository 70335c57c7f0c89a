/*
 * Drives one real island through the pointer and checks the tooltips of its buttons. The desktop
 * and the calendar fixture start first, then the calendar section is installed, and only then do
 * the islands start. Each data row sets the language, opens the calendar pane, finds the button by
 * its tip text, points at it and compares both the text and the pixels on screen. The island is
 * shared by the rows, so cleanup closes it between them.
 */
#include "Island/NotchController.h"
#include "Island/NotchPanel.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "Model/Config.h"
#include "Sections/Calendar/CalendarView.h"
#include "fakes/CalendarRig.h"
#include "helpers/TestDesktop.h"

#include <QApplication>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// Finds Qt's own tooltip label by its object name among the top-level windows. A hidden label is
// passed over, and the result is null when no tip shows, so callers must check it.
QWidget* tipWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

// The open island on a real X server, bare or under the window manager the environment's
// QUILLMERE_TEST_WM names: it never becomes the active window, yet a button under the pointer
// shows its tooltip after the usual delay, in the program's language, above the island.
class TestIslandToolTips : public QObject {
    Q_OBJECT
private:
    TestDesktop desktop_;
    std::unique_ptr<CalendarRig> calendar_;
    NotchController* island_ = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        QVERIFY(desktop_.start());
        calendar_ = std::make_unique<CalendarRig>();
        calendar_->begin();
        SectionViews::install([](std::optional<Pane> pane, NotchState& state, QWidget* parent) -> QWidget* {
            return pane == Pane::calendar ? new CalendarView(state, parent) : nullptr;
        });
        island_ = startIslands();
        QVERIFY(island_);
    }

    void cleanupTestCase()
    {
        Config::shared().setLanguage("en");
        QVERIFY(desktop_.stop());
    }

    void cleanup()
    {
        // Moves the pointer away and waits for both the island and the tip to go, so the next row
        // cannot match a tip left over from this one.
        pointTo(QPoint(300, 900));
        QTRY_VERIFY_WITH_TIMEOUT(!island_->state().isOpen() && !QToolTip::isVisible(), 5000);
    }

    void hoveredButtonsShowTheirTips_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tip");
        QTest::newRow("week after") << "en" << "The week after";
        QTest::newRow("new event") << "en" << "New event";
        QTest::newRow("settings") << "en" << "Open Settings";
        QTest::newRow("week before, ru") << "ru" << "Предыдущая неделя";
        QTest::newRow("new event, ru") << "ru" << "Новое событие";
        QTest::newRow("settings, ru") << "ru" << "Открыть настройки";
    }
    void hoveredButtonsShowTheirTips()
    {
        QFETCH(QString, language);
        QFETCH(QString, tip);
        Config::shared().setLanguage(language);
        island_->show(Pane::calendar);
        NotchPanel& panel = island_->panel();
        QWidget* button = nullptr;
        // The macro evaluates the lambda anew on each try, so buttons that appear late are still
        // found. If several children carry the same tip, the last one wins.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QWidget* child : panel.findChildren<QWidget*>())
                    if (child->isVisible() && child->toolTip() == tip)
                        button = child;
                return button != nullptr;
            }(),
            3000);
        pointTo(button->mapToGlobal(button->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
        QCOMPARE(QToolTip::text(), tip);
        QVERIFY(!panel.isActiveWindow());

        // The tip lies above the island: the screen shows the tip's own background there.
        QWidget* window = tipWindow();
        QVERIFY(window);
        const QPoint edge(2, window->height() / 2);
        // Image pixels are device pixels: at a ratio of 2, a point at (2, 15) is read at (4, 30).
        const QColor own = window->grab().toImage().pixelColor(edge * window->devicePixelRatio());
        // Reads one pixel of the whole screen, not of the tip's window, so anything covering the
        // tip would change the colour.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()
                                      ->grabWindow(0, window->x() + edge.x(), window->y() + edge.y(), 1, 1)
                                      .toImage()
                                      .pixelColor(0, 0),
            own, 3000);
    }
};

QTEST_MAIN(TestIslandToolTips)
#include "tst_islandToolTips.moc"
