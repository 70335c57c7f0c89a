/*
 * Drives the island's calendar section through a real pointer and keyboard, and checks the outcome
 * in the widgets, the fake calendar store and a helper process that owns another window. Setup
 * runs once and in order: the desktop, the calendar data, the section factory, the islands, then
 * the helper, which is clicked to give it the keyboard. The tests share that one island and open
 * it anew each time, and the cleanup between them closes it. Input travels through the X server,
 * so results arrive late and most checks poll with a time limit.
 */
#include "Island/NotchController.h"
#include "Island/NotchPanel.h"
#include "Island/NotchState.h"
#include "Island/SectionViews.h"
#include "Model/Config.h"
#include "Platform/GlobalInput.h"
#include "Sections/Calendar/CalendarView.h"
#include "Sections/Calendar/DayPill.h"
#include "Sections/Calendar/EventForm.h"
#include "Sections/Calendar/TimeStepper.h"
#include "fakes/CalendarRig.h"
#include "helpers/HelperProcess.h"
#include "helpers/TestDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// Finds the tooltip's own window by the object name Qt gives its label. Returns null while no tip
// is showing.
QWidget* tipWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
            return window;
    return nullptr;
}

// In global coordinates, because the pointer is moved on the screen and not inside a widget.
QPoint middle(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

} // namespace

// The Calendar section in the open island on a real X server, bare or under the window manager
// the environment's QUILLMERE_TEST_WM names. The island is not the active window, yet a button
// under the pointer shows its tooltip after the usual delay, in the program's language, above
// the island. The new-event form takes the keyboard from another application's window and keeps
// it through clicks on the buttons, so Return saves what was typed.
class TestIslandCalendar : public QObject {
    Q_OBJECT
private:
    TestDesktop desktop_;
    std::unique_ptr<CalendarRig> calendar_;
    // Another application's window, which has the keyboard until the island takes it.
    std::unique_ptr<QProcess> other_;
    // Comes from startIslands() and is not deleted here.
    NotchController* island_ = nullptr;

    // Searches the panel afresh on each call, so no pointer to an old view is kept. Null when the
    // panel holds no calendar view, which is why callers poll it before use.
    CalendarView* section() const
    {
        const QList<CalendarView*> views = island_->panel().findChildren<CalendarView*>();
        return views.isEmpty() ? nullptr : views.last();
    }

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
        other_ = startHelper("clickTarget", {"100", "500", "500", "300"});
        QVERIFY(other_);
        // The spy must exist before the click, or the event could pass unrecorded.
        QSignalSpy heard(&GlobalInput::shared(), &GlobalInput::pointerEvent);
        clickAt(QPoint(300, 650));
        // Reading this line also empties the helper's output, so a line found there later means
        // that new input reached the other window.
        QCOMPARE(nextLine(*other_), QString("click 300 650"));
        // The islands hear of the click before anything opens them.
        QTRY_VERIFY_WITH_TIMEOUT(heard.contains({QVariant::fromValue(PointerEvent::leftUp)}), 3000);
    }

    void cleanupTestCase()
    {
        Config::shared().setLanguage("en");
        other_.reset();
        QVERIFY(desktop_.stop());
    }

    // Runs after every test and every data row. The tip must be gone before the next row, or that
    // row's wait for a visible tip could succeed on the old one.
    void cleanup()
    {
        pointTo(QPoint(300, 900));
        island_->close();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
    }

    void theFormKeepsTheKeyboardThroughClicks()
    {
        island_->show(Pane::calendar);
        QTRY_VERIFY_WITH_TIMEOUT(section() && section()->addButton()->isVisible(), 3000);
        clickAt(middle(section()->addButton()));
        QTRY_VERIFY_WITH_TIMEOUT(section()->form() && section()->form()->titleField()->hasFocus(), 3000);
        EventForm* form = section()->form();
        xdotool({"type", "Den"});
        // The buttons are those of the first stepper, the last day pill and "All day". That label
        // is matched in English, so this test has to run before the rows that switch the language.
        const QList<TimeStepper*> steppers = form->findChildren<TimeStepper*>();
        QList<QAbstractButton*> buttons = steppers.first()->findChildren<QAbstractButton*>();
        buttons += section()->pills().last();
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
            if (button->text() == "All day")
                buttons += button;
        // One letter follows each click, so a click that took the focus from the title would lose
        // its letter. Four buttons turn "Den" into "Dentttt".
        for (QAbstractButton* button : buttons) {
            clickAt(middle(button));
            xdotool({"type", "t"});
        }
        QTRY_COMPARE_WITH_TIMEOUT(form->titleField()->text(), QString("Dentttt"), 3000);
        xdotool({"key", "Return"});
        QTRY_COMPARE_WITH_TIMEOUT(calendar_->store.added.size(), 1, 3000);
        QCOMPARE(calendar_->store.added[0].title, QString("Dentttt"));
        // Neither the clicks nor the keys reached the helper's window.
        QVERIFY(!other_->canReadLine());
        QTRY_VERIFY_WITH_TIMEOUT(!island_->panel().typingInField(), 3000);
    }

    // The tip's text both picks the button and is the expected result, so it must match the
    // program's wording exactly.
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
        // The lambda runs again at each poll, as the panel may not show its buttons in the new
        // language at once. If several visible widgets share the tip, the last one found is used.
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
        // A point just inside the left edge at half height. The grabbed image is in device pixels,
        // hence the scaling: at ratio 2, a tip 20 high is sampled at (4, 20) for the point (2,
        // 10).
        const QPoint edge(2, window->height() / 2);
        const QColor own = window->grab().toImage().pixelColor(edge * window->devicePixelRatio());
        // Window 0 grabs the screen itself, so whatever lies on top at that point is what gets
        // compared.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()
                                      ->grabWindow(0, window->x() + edge.x(), window->y() + edge.y(), 1, 1)
                                      .toImage()
                                      .pixelColor(0, 0),
            own, 3000);
    }
};

QTEST_MAIN(TestIslandCalendar)
#include "tst_islandCalendar.moc"
