/*
 * Checks the calendar section from its date arithmetic up to whole views, against a calendar held
 * in memory and clocks that move only when told to. Most view tests build a Section, which fills
 * the store, mounts a CalendarView on a black backdrop and sets the time to Monday 2 March 2026,
 * 09:00. A test then clicks, pages or saves and reads back the side shown, the selected day or the
 * store's contents. With a deferred store the test also decides when answers arrive, and with
 * VirtualFrames how far a transition has run. Locale, language and the animation switch are shared
 * by the whole process, so they are reset around the tests.
 */
#include "Island/NotchState.h"
#include "Model/AppLanguage.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Platform/DateTexts.h"
#include "Sections/Calendar/CalendarView.h"
#include "Sections/Calendar/CalendarWeek.h"
#include "Sections/Calendar/DayPill.h"
#include "Sections/Calendar/EventForm.h"
#include "Sections/Calendar/EventRow.h"
#include "Sections/Calendar/EventTime.h"
#include "Sections/Calendar/TimeStepper.h"
#include "Sections/Home/Widgets/WeekWidget.h"
#include "fakes/CalendarRig.h"
#include "fakes/Render.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"
#include "fakes/VirtualTime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <ctime>

// Both types travel as test data columns, the event in lengthText and the side in
// noVerdictBeforeTheStoreAnswers, and QTest keeps column values by meta type.
Q_DECLARE_METATYPE(Agenda::Event)
Q_DECLARE_METATYPE(CalendarView::Side)

namespace {

// Monday 2 March 2026.
QDate march(int day) { return QDate(2026, 3, day); }
// Local time, which initTestCase pins to UTC. The hour runs from 0 to 23, so the midnight that
// ends 2 March is at(3, 0).
QDateTime at(int day, int hour, int minute = 0) { return QDateTime(march(day), QTime(hour, minute)); }

// The title fills both text fields and the colour is fixed, since the tests that use this look
// only at titles, times and the all-day flag.
Agenda::Event item(const QString& title, const QDateTime& start, const QDateTime& end, bool allDay = false)
{
    return {title, title, start, end, allDay, QColor(255, 90, 80)};
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
QStringList titles(const QList<Agenda::Event>& events)
{
    QStringList list;
    for (const auto& one : events)
        list.append(one.title);
    return list;
}

// The section on an island's state, on virtual time and a calendar in memory; it is drawn on
// black, as the island shows it.
struct Section : TempConfig {
    // A `deferred` store answers only when the test lets it.
    explicit Section(bool access = true, bool deferred = false)
    {
        // Set before the view is built: tests read its side and events straight after
        // construction, so the way the store answers must be settled by then.
        calendar.store.answers = access;
        calendar.store.deferred = deferred;
        // Monday has three events, the last running over midnight into Tuesday, and Thursday has
        // an all-day one ending at Friday's midnight. Wednesday 4 March is left free on purpose:
        // several tests pick it to get the empty-day note, so an event added there would break
        // them.
        calendar.store.stored = {
            {"standup", "Standup", at(2, 10), at(2, 10, 30), false, QColor(80, 160, 255)},
            {"review", "Design review with a rather long title", at(2, 13), at(2, 14, 35), false, QColor(255, 90, 80)},
            {"shift", "Night shift", at(2, 22), at(3, 1), false, QColor(80, 200, 120)},
            {"trip", "Trip", march(5).startOfDay(), march(6).startOfDay(), true, QColor(255, 170, 40)},
        };
        // A leftover offset that the new view has to clear; paging() expects 0 right after
        // construction.
        state.setMonthOffset(2);
        backdrop.resize(int(state.paneWidth()), 118);
        // The backdrop is the parent and deletes the view, so the plain pointer is not deleted
        // here.
        view = new CalendarView(state, &backdrop);
        view->resize(backdrop.size());
        backdrop.setAutoFillBackground(true);
        backdrop.setPalette(QPalette(Qt::black));
        // isVisible() is true only when the ancestors are shown too, so the visibility checks
        // depend on this.
        backdrop.show();
    }
    // The picture is saved for looking at; the tests here compare no pixels.
    QImage picture(const QString& name)
    {
        QImage image = Render::toImage(backdrop);
        Render::savePng(image, name);
        return image;
    }

    // The order of these members matters. The clock is set before the calendar and the view are
    // built, and destruction runs backwards: the backdrop takes the view with it while the state,
    // the calendar and the clock it was built on still exist.
    VirtualTime time{at(2, 9)};
    CalendarRig calendar;
    NotchState state{config, store};
    QWidget backdrop;
    CalendarView* view = nullptr;
};

// Lets every transition end and the pictures and widgets that went out be deleted.
void settle(VirtualFrames& frames)
{
    // Long enough to outlast the transitions played in these tests. deleteLater() only posts an
    // event, and a test function does not return to the event loop by itself, so the deletions are
    // delivered by hand below.
    frames.advance(2);
    // A layer goes first; the widget it took out goes with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleting one object can post the deletion of another; this pass delivers what is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QTest runs each slot as a test, calling the slot of the same name with _data first to get its
// rows. Tests build their own Section, so stored events and picked days do not carry over from one
// to the next.
class TestCalendarSection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. With UTC as local time the dates do not depend on the machine
    // and no daylight saving change shifts a midnight; tzset() makes the C library read the new
    // variable.
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
    }
    // Runs before every test and every data row, as some of them change the locale or the
    // language. Clearing the first weekday leaves it to the locale, which dateTexts() relies on to
    // get 1 for en_GB and 7 for en_US.
    void init()
    {
        DateTexts::setLocale("en_GB");
        DateTexts::setFirstWeekday(std::nullopt);
        setAppLanguage("en");
    }
    // Runs after a failed check too, so a test that switched animations off cannot spoil the ones
    // that count transition layers.
    void cleanup() { Motion::setAnimationsOff(false); }

    // Weekdays count as in QDate, 1 for Monday to 7 for Sunday. Sunday 8 March goes back six days
    // to the 2nd when Monday comes first, and stays where it is when Sunday does. The offset then
    // moves by whole weeks: Wednesday 30 December 2026 belongs to the week of the 28th, and one
    // week on is 4 January 2027.
    void weekStart_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QDate>("start");
        QTest::newRow("Sunday, Monday first") << march(8) << 1 << 0 << march(2);
        QTest::newRow("Sunday, Sunday first") << march(8) << 7 << 0 << march(8);
        QTest::newRow("Monday, Sunday first") << march(2) << 7 << 0 << march(1);
        QTest::newRow("month rolls back") << march(1) << 1 << 0 << QDate(2026, 2, 23);
        QTest::newRow("year rolls back") << QDate(2027, 1, 1) << 1 << 0 << QDate(2026, 12, 28);
        QTest::newRow("next week over the year") << QDate(2026, 12, 30) << 1 << 1 << QDate(2027, 1, 4);
        QTest::newRow("week before") << march(4) << 1 << -1 << QDate(2026, 2, 23);
    }
    void weekStart()
    {
        QFETCH(QDate, today);
        QFETCH(int, first);
        QFETCH(int, offset);
        QFETCH(QDate, start);
        QCOMPARE(CalendarWeek::weekStart(today, first, offset), start);
        QCOMPARE(CalendarWeek::shownDays(start).size(), 7);
    }

    void weekChoices()
    {
        // Monday 30 March to Sunday 5 April, so index 3 is Thursday 2 April. The selection of 4
        // March lies outside this week, that of 31 March inside it.
        const QList<QDate> days = CalendarWeek::shownDays(QDate(2026, 3, 30));
        // Spanning March and April: the fourth day without a selection in the week.
        QCOMPARE(CalendarWeek::headerDate(days, march(4), days[0]), QDate(2026, 4, 2));
        QCOMPARE(CalendarWeek::headerDate(days, march(31), days[0]), march(31));
        // Wednesday picks Wednesday of the other week, whichever day starts the week.
        QCOMPARE(CalendarWeek::samePlace(march(4), march(9), 1), march(11));
        // With Sunday first, Wednesday is three days after the start, 8 + 3 = 11; with Monday
        // first it is two days after, 9 + 2 = 11.
        QCOMPARE(CalendarWeek::samePlace(march(4), march(8), 7), march(11));
        QCOMPARE(CalendarWeek::listHeight(1), 36);
        QCOMPARE(CalendarWeek::listHeight(4), 118);
    }

    // An event over midnight is listed on both days and dots only its first; a one-day all-day
    // event is not listed on the day at whose midnight it ends; equal starts keep their order.
    void dayList()
    {
        // "b" stands before "a" although both start at 09:00 and "a" ends sooner, so breaking ties
        // by title or by end would fail the check for 3 March.
        const QList<Agenda::Event> events{
            item("late", at(2, 22), at(3, 1)),
            item("b", at(3, 9), at(3, 10)),
            item("a", at(3, 9), at(3, 9, 30)),
            item("holiday", march(4).startOfDay(), march(5).startOfDay(), true),
        };
        QCOMPARE(titles(CalendarWeek::dayList(events, march(2))), QStringList{"late"});
        QCOMPARE(titles(CalendarWeek::dayList(events, march(3))), (QStringList{"late", "b", "a"}));
        QCOMPARE(titles(CalendarWeek::dayList(events, march(4))), QStringList{"holiday"});
        QCOMPARE(titles(CalendarWeek::dayList(events, march(5))), QStringList{});
        // The holiday ends at the midnight that opens 5 March, so the set stops at the 4th.
        QCOMPARE(CalendarWeek::busyDays(events), (QSet<QDate>{march(2), march(3), march(4)}));
    }

    // Month and weekday names follow the locale, not the program's language.
    void dateTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QString>("dayName");
        QTest::addColumn<int>("first");
        QTest::newRow("en_GB") << "en_GB" << "March" << "Mo" << "Monday, 2 March" << 1;
        QTest::newRow("en_US") << "en_US" << "March" << "Mo" << "Monday, March 2" << 7;
        QTest::newRow("ru_RU") << "ru_RU" << "март" << "пн" << "понедельник, 2 марта" << 1;
    }
    void dateTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, month);
        QFETCH(QString, weekday);
        QFETCH(QString, dayName);
        QFETCH(int, first);
        // The language stays English from init() in all rows, so the Russian names can only come
        // from the locale.
        DateTexts::setLocale(locale);
        const QDateTime monday = at(2, 9);
        // LLLL is the stand-alone month name. Russian shows the difference: "март" by itself, but
        // "марта" next to a day number in the full date below.
        QCOMPARE(DateTexts::format(monday, "LLLL"), month);
        QCOMPARE(DateTexts::format(monday, "yyyy"), QString("2026"));
        QCOMPARE(DateTexts::format(monday, "EEEEEE"), weekday);
        // The skeleton only names the wanted fields; the locale decides order and punctuation,
        // giving "Monday, 2 March" in en_GB and "Monday, March 2" in en_US.
        QCOMPARE(DateTexts::format(monday, DateTexts::bestPattern("EEEEdMMMM")), dayName);
        QCOMPARE(DateTexts::firstWeekday(), first);
    }

    // Adds the eight cases once for each language, sixteen rows in all, with the language in the
    // row's name to keep the names distinct.
    void lengthText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Agenda::Event>("event");
        QTest::addColumn<QString>("text");
        for (const char* language : {"en", "ru"}) {
            const bool ru = QString(language) == "ru";
            const auto row = [&](const char* name, const Agenda::Event& one, const QString& en, const QString& russian) {
                QTest::newRow(qPrintable(QString(name) + " " + language)) << QString(language) << one << (ru ? russian : en);
            };
            row("45 min", item("", at(2, 9), at(2, 9, 45)), "45 min", "45 мин");
            row("59 min", item("", at(2, 9), at(2, 9, 59)), "59 min", "59 мин");
            row("2 h", item("", at(2, 9), at(2, 11)), "2 h", "2 ч");
            // 95 minutes split into 1 × 60 + 35; a full two hours drops the minutes part
            // altogether.
            row("95 min", item("", at(2, 9), at(2, 10, 35)), "1 h 35 min", "1 ч 35 мин");
            row("no length", item("", at(2, 10), at(2, 10)), "0 min", "0 мин");
            // An end before the start counts as no length, not as a negative one.
            row("ends first", item("", at(2, 10), at(2, 9)), "0 min", "0 мин");
            // Ten hours long, but an event that ends on another day gives its end time in place of
            // a length.
            row("next day", item("", at(2, 23), at(3, 9)), "until 09:00", "до 09:00");
            row("all day", item("", march(2).startOfDay(), march(3).startOfDay(), true), "", "");
        }
    }
    void lengthText()
    {
        QFETCH(QString, language);
        QFETCH(Agenda::Event, event);
        QFETCH(QString, text);
        setAppLanguage(language);
        QCOMPARE(EventRow::length(event), text);
    }

    // The two helpers differ in the words for an all-day event: lower case from EventRow,
    // capitalised from EventTime.
    void timeTexts()
    {
        const Agenda::Event meeting = item("m", at(2, 9), at(2, 10));
        const Agenda::Event holiday = item("h", march(2).startOfDay(), march(3).startOfDay(), true);
        QCOMPARE(EventTime::text(meeting), QString("09:00 \u2013 10:00"));
        QCOMPARE(EventRow::timeText(holiday), QString("all day"));
        QCOMPARE(EventTime::text(holiday), QString("All day"));
        // Only the language changes here, and with it the words. The locale changes further down,
        // and with it the clock format, while the language is still Russian.
        setAppLanguage("ru");
        QCOMPARE(EventRow::timeText(holiday), QString("весь день"));
        QCOMPARE(EventTime::text(holiday), QString("Весь день"));
        DateTexts::setLocale("en_US");
        // ICU writes a narrow no-break space before the day period.
        QCOMPARE(EventTime::text(meeting), QString("9:00\u202FAM \u2013 10:00\u202FAM"));
    }

    // The expected start is the next half hour strictly after now, in minutes since midnight:
    // 09:29 gives 570, which is 09:30, while 09:30 itself moves on to 600. It goes no later than
    // 1380, 23:00, so at 23:50 the suggested start lies before now.
    void startMinutes_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("start");
        QTest::newRow("9:00") << QTime(9, 0) << 570;
        QTest::newRow("9:29") << QTime(9, 29) << 570;
        QTest::newRow("9:30") << QTime(9, 30) << 600;
        QTest::newRow("midnight") << QTime(0, 0) << 30;
        QTest::newRow("22:45") << QTime(22, 45) << 1380;
        QTest::newRow("23:50 stays at 23:00") << QTime(23, 50) << 1380;
    }
    void startMinutes()
    {
        QFETCH(QTime, now);
        QFETCH(int, start);
        QCOMPARE(EventForm::startMinutes(now), start);
    }

    // Starts and lengths are in minutes. A start stays between 0 and 1425, 23:45, and a length
    // between 15 and 720; a step past either limit leaves the value where it is.
    void steppers()
    {
        QCOMPARE(EventForm::steppedStart(0, -15), 0);
        QCOMPARE(EventForm::steppedStart(1425, 15), 1425);
        QCOMPARE(EventForm::steppedStart(600, 15), 615);
        QCOMPARE(EventForm::steppedLength(15, -15), 15);
        QCOMPARE(EventForm::steppedLength(720, 15), 720);
        // 1380 + 60 would be 1440, which is no time of this day, so the end shown stops at 23:59.
        // The range further down still ends at the real midnight of 3 March.
        QCOMPARE(EventForm::shownEnd(1380, 60), 1439);
        QCOMPARE(EventForm::shownEnd(600, 45), 645);
        QCOMPARE(TimeStepper::text(545), QString("9:05"));
        const auto late = EventForm::range(march(2), 1380, 60, false);
        QCOMPARE(late.first, at(2, 23));
        QCOMPARE(late.second, at(3, 0));
        // An all-day range ignores the chosen times and stays within its day, from 00:00 to 23:00.
        const auto whole = EventForm::range(march(2), 600, 60, true);
        QCOMPARE(whole.first, at(2, 0));
        QCOMPARE(whole.second, at(2, 23));
        // The second date is exclusive. An end at 23:00 on the 2nd rounds up to the 3rd, whereas
        // an end exactly at midnight on the 4th stays the 4th.
        QCOMPARE(CalendarStore::allDayDates(whole.first, whole.second), std::pair(march(2), march(3)));
        QCOMPARE(CalendarStore::allDayDates(at(2, 0), at(4, 0)), std::pair(march(2), march(4)));
    }

    // A blank title saves nothing; a title is trimmed; all-day keeps the chosen times.
    void formSave()
    {
        // Needed for its calendar and its clock; the form under test stands alone, outside the
        // section's view.
        Section section;
        int done = 0;
        EventForm form(march(4), [&] { ++done; });
        form.setTitle("  \n ");
        QVERIFY(!form.ready());
        form.save();
        QCOMPARE(done, 0);
        QVERIFY(section.calendar.store.added.isEmpty());

        form.setTitle("  Dentist\n");
        // The clock says 09:00, so the form starts at 570, 09:30; 30 more gives 600, and with the
        // length of 60 the event runs from 10:00 to 11:00. Toggling all-day on and off again must
        // not disturb either number.
        form.changeStart(30);
        form.toggleAllDay();
        form.toggleAllDay();
        QCOMPARE(form.start(), 570 + 30);
        QCOMPARE(form.length(), 60);
        form.save();
        QCOMPARE(done, 1);
        QCOMPARE(section.calendar.store.added.size(), 1);
        const NewEvent& added = section.calendar.store.added[0];
        // The identifier is taken from the saved event itself, so the comparison covers the other
        // fields.
        QCOMPARE(added, (NewEvent{added.identifier, "Dentist", at(4, 10), at(4, 11), false}));
    }

    // The form waits for the store's answer and sends nothing more meanwhile. A refusal keeps it
    // open with what was typed and says so; the next try can close it. A form closed while it
    // waits leaves its event to the calendar service, which writes it when the store answers.
    void formWaitsForTheAnswer()
    {
        Section section;
        FakeCalendarStore& store = section.calendar.store;
        // Deferred only now, after the section's own first loads were answered, so that the answer
        // given below belongs to the save.
        store.deferred = true;
        store.accepts = false;
        int done = 0;
        auto form = std::make_unique<EventForm>(march(4), [&] { ++done; });
        form->setTitle("Dentist");
        form->save();
        QVERIFY(form->saving());
        // Return would normally save; while an answer is pending it must not send the event a
        // second time.
        QTest::keyClick(form->titleField(), Qt::Key_Return);
        QCOMPARE(store.added.size(), 1);
        store.answer();
        QVERIFY(!form->saving());
        QVERIFY(form->failed());
        QCOMPARE(done, 0);
        QCOMPARE(form->title(), QString("Dentist"));
        // The form is never shown in this test, so visibility is asked relative to the form and
        // not to the screen.
        QVERIFY(form->findChild<QLabel*>("failure")->isVisibleTo(form.get()));

        store.accepts = true;
        form->save();
        // A new try clears the earlier failure at once, before its own answer is known.
        QVERIFY(!form->failed());
        store.answer();
        QCOMPARE(done, 1);

        form = std::make_unique<EventForm>(march(4), [&] { ++done; });
        form->setTitle("Walk");
        form->save();
        // Destroys the form with its save still pending. The answer must not run the callback of a
        // form that is gone, so the count stays at 1, yet "Walk" must reach the store.
        form.reset();
        store.answer();
        QCOMPARE(done, 1);
        QVERIFY(std::any_of(store.stored.begin(), store.stored.end(), [](const StoredEvent& e) { return e.title == "Walk"; }));
    }

    // A form closed while it waits closes nothing when its answer comes, not the form opened since.
    void formClosedWhileItWaits()
    {
        // The first click after the save closes the waiting form and the second opens a fresh one.
        // The late answer belongs to the first, so the side must still be the form, and its empty
        // title shows that it is the new one.
        Section section;
        section.calendar.store.deferred = true;
        section.view->addButton()->click();
        section.view->form()->setTitle("Dentist");
        section.view->form()->save();
        section.view->addButton()->click();
        section.view->addButton()->click();
        section.calendar.store.answer();
        QCOMPARE(section.view->side(), CalendarView::Side::form);
        QVERIFY(section.view->form()->title().isEmpty());
    }

    // Each appearance starts from the current week with today picked; a step keeps the weekday
    // and the way back to this week picks today.
    void paging()
    {
        // One week on from Wednesday the 4th is Wednesday the 11th. Stepping back does not return
        // to the 4th but to today, Monday the 2nd.
        Section section;
        QCOMPARE(section.state.monthOffset(), 0);
        QCOMPARE(section.view->selected(), march(2));
        section.view->pick(march(4));
        section.view->step(1);
        QCOMPARE(section.view->selected(), march(11));
        QCOMPARE(section.view->pills().size(), 7);
        QCOMPARE(section.view->pills().first()->day(), march(9));
        section.view->step(-1);
        QCOMPARE(section.view->selected(), march(2));
    }

    // Paging quickly: the week shown gets its own events, whatever order the answers come in.
    void latestWeekWins()
    {
        Section section;
        // From here the two steps leave two requests open, next week's and then this week's. The
        // later one is answered first, so next week's outdated answer arrives last and must not
        // replace the events shown.
        section.calendar.store.deferred = true;
        section.view->step(1);
        section.view->step(-1);
        section.calendar.store.answerAt(1);
        section.calendar.store.answer();
        QCOMPARE(titles(section.view->events()), (QStringList{"Standup", "Design review with a rather long title", "Night shift", "Trip"}));
    }

    // The add button opens and closes the form; a saved event lands in the store and the list.
    void addFromTheForm()
    {
        Section section;
        QVERIFY(section.view->addButton()->isVisible());
        section.view->addButton()->click();
        QCOMPARE(section.view->side(), CalendarView::Side::form);
        section.view->addButton()->click();
        QCOMPARE(section.view->side(), CalendarView::Side::list);
        // Wednesday has no events, so closing the form there would show the note. After the save
        // the same day has one, hence the list; the store answers at once, so there is nothing to
        // wait for.
        section.view->pick(march(4));
        QCOMPARE(section.view->side(), CalendarView::Side::note);
        section.view->addButton()->click();
        section.view->form()->setTitle("Dentist");
        QTest::keyClick(section.view->form()->titleField(), Qt::Key_Return);
        QCOMPARE(section.view->side(), CalendarView::Side::list);
        QCOMPARE(titles(CalendarWeek::dayList(section.view->events(), march(4))), QStringList{"Dentist"});
    }

    // The buttons of the form and the section leave the keyboard with the title: what is typed
    // after a click still lands there, and Return saves. The add buttons would close the form,
    // so they are only pressed and let go beside.
    void buttonsLeaveTheKeyboardWithTheTitle_data()
    {
        // The stepper and pill names are resolved by position in the test; the others must match a
        // button's text or tooltip exactly. A false in the second column means press and release
        // outside.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("click");
        QTest::newRow("from minus") << "from minus" << true;
        QTest::newRow("from plus") << "from plus" << true;
        QTest::newRow("to minus") << "to minus" << true;
        QTest::newRow("to plus") << "to plus" << true;
        QTest::newRow("all day") << "All day" << true;
        QTest::newRow("day pill") << "day pill" << true;
        QTest::newRow("month") << "Back to today" << true;
        QTest::newRow("week after") << "The week after" << true;
        QTest::newRow("add event") << "Add event" << false;
        QTest::newRow("cancel") << "Cancel" << false;
    }
    void buttonsLeaveTheKeyboardWithTheTitle()
    {
        QFETCH(QString, button);
        QFETCH(bool, click);
        Motion::setAnimationsOff(true);
        Section section;
        // A widget gets keyboard focus only in an active window, and focus may arrive through the
        // event loop, which is why the check further down retries.
        QVERIFY(QTest::qWaitForWindowActive(&section.backdrop));
        QTest::mouseClick(section.view->addButton(), Qt::LeftButton);
        EventForm* form = section.view->form();
        QVERIFY(form);
        QLineEdit* field = form->titleField();
        QTRY_VERIFY(field->hasFocus());
        // Keys go to whatever widget has the focus, not straight to the field, so a button that
        // took the focus would swallow them and the saved title would be wrong.
        QTest::keyClicks(QApplication::focusWidget(), "Den");

        const auto steppers = form->findChildren<TimeStepper*>();
        // Relies on the order of the children: the "from" stepper before the "to" stepper, and
        // minus before plus in both.
        const auto sides = [&](int stepper) { return steppers[stepper]->findChildren<QAbstractButton*>(); };
        QAbstractButton* target = button == "from minus" ? sides(0)[0]
            : button == "from plus"                      ? sides(0)[1]
            : button == "to minus"                       ? sides(1)[0]
            : button == "to plus"                        ? sides(1)[1]
            : button == "day pill"                       ? section.view->pills()[3]
                                                         : nullptr;
        // Searches only while no target is set, so the first match wins and a button found by
        // position is kept.
        for (QAbstractButton* one : section.view->findChildren<QAbstractButton*>())
            if (!target && (one->text() == button || one->toolTip() == button))
                target = one;
        QVERIFY(target);
        if (click) {
            QTest::mouseClick(target, Qt::LeftButton);
        } else {
            QTest::mousePress(target, Qt::LeftButton);
            // Letting go outside the button cancels the click but still gives the press its chance
            // to take the focus.
            QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(-20, -20));
        }
        QVERIFY(field->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "tist");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(section.calendar.store.added.size(), 1);
        QCOMPARE(section.calendar.store.added[0].title, QString("Dentist"));
    }

    // Paging plays the two weeks' rows across each other; a new list for the same week, or a
    // picked day, keeps the row and its pills.
    void weekRowsCross()
    {
        // Created before the section, so the frames are already under control when the view is
        // built and still there when it goes.
        VirtualFrames frames;
        Section section;
        // Other parts of the view play transitions through the same layer type, so only layers
        // whose target holds day pills are counted.
        const auto rowLayers = [&] {
            int count = 0;
            for (auto* layer : section.view->findChildren<TransitionLayer*>())
                count += layer->target() && !layer->target()->findChildren<DayPill*>().isEmpty();
            return count;
        };
        const QList<DayPill*> first = section.view->pills();
        section.view->reload();
        section.view->pick(march(4));
        // Compares pointers: the same widgets must survive, not merely pills for the same days.
        QCOMPARE(section.view->pills(), first);
        QCOMPARE(rowLayers(), 0);

        section.view->step(1);
        QCOMPARE(section.view->pills().first()->day(), march(9));
        // One layer for the row that leaves and one for the row that comes. The new pills already
        // exist, but stay hidden until their picture has finished moving.
        QCOMPARE(rowLayers(), 2);
        QVERIFY(!section.view->pills().first()->isVisible());
        settle(frames);
        QVERIFY(section.view->findChildren<TransitionLayer*>().isEmpty());
        QVERIFY(section.view->pills().first()->isVisible());
        // The old row must really be deleted; if it were only hidden, its pills would still be
        // found here.
        QCOMPARE(section.view->findChildren<DayPill*>().size(), 7);
    }

    // The form comes and goes with the focus transition, the note and the list fade; the live
    // form is in place once its picture has come in.
    void sideTransitions()
    {
        VirtualFrames frames;
        Section section;
        section.view->addButton()->click();
        QCOMPARE(section.view->side(), CalendarView::Side::form);
        // One layer for the side that leaves and one for the form that arrives.
        QCOMPARE(section.view->findChildren<TransitionLayer*>().size(), 2);
        settle(frames);
        QVERIFY(section.view->form()->isVisible());
        QVERIFY(section.view->findChildren<TransitionLayer*>().isEmpty());
        // A change that does not animate swaps the side at once.
        section.view->toggleAdding();
        QVERIFY(section.view->findChildren<TransitionLayer*>().isEmpty());
        QVERIFY(section.view->sideWidget()->isVisible());
    }

    // Frames halfway through the week change, the form's arrival and a stepper's roll.
    void transitionPictures()
    {
        VirtualFrames frames;
        Section section;
        // Four weeks after Wednesday 4 March is Wednesday 1 April.
        section.view->pick(march(4));
        // Four weeks on, the header rolls over to April.
        section.view->step(4);
        frames.advance(0.1);
        section.picture("calendar-week-crossing");
        // Lets one transition end before the next begins, so the pictures do not mix two of them.
        frames.advance(2);
        section.view->addButton()->click();
        frames.advance(0.15);
        section.picture("calendar-form-arriving");
        frames.advance(2);
        // Takes the start from 570 to 585, so the stepper rolls from 9:30 to 9:45.
        section.view->form()->changeStart(15);
        frames.advance(0.06);
        section.picture("calendar-stepper-rolling");
        frames.advance(2);
        section.picture("calendar-stepper-rolled");
    }

    // Opened before the store has answered, the section and the week widget say nothing of the
    // days: neither that nothing is planned nor that access is missing. The answer on access
    // comes first, the week's events after it.
    void noVerdictBeforeTheStoreAnswers_data()
    {
        QTest::addColumn<bool>("access");
        QTest::addColumn<CalendarView::Side>("answered");
        QTest::newRow("events") << true << CalendarView::Side::list;
        QTest::newRow("no access") << false << CalendarView::Side::prompt;
    }
    void noVerdictBeforeTheStoreAnswers()
    {
        QFETCH(bool, access);
        QFETCH(CalendarView::Side, answered);
        // Deferred from the start, so even the question of access is still open when the view and
        // the widget are built.
        Section section(access, true);
        WeekWidget week(Qt::white);
        QCOMPARE(section.view->side(), CalendarView::Side::waiting);
        QVERIFY(week.accessButton()->isHidden());
        section.calendar.store.answer();
        // Without access the first answer settles the matter; with access the side keeps waiting
        // for a second one that brings the events.
        if (access) {
            QCOMPARE(section.view->side(), CalendarView::Side::waiting);
            section.calendar.store.answer();
        }
        QCOMPARE(section.view->side(), answered);
        // The widget is never shown here, so the test asks whether the button was hidden
        // explicitly. It must stay hidden with access and appear without it.
        QCOMPARE(week.accessButton()->isHidden(), access);
        QCOMPARE(section.view->addButton()->isVisible(), access);
        // Another week is not said to be empty before its own answer.
        if (access) {
            // The stored events all fall in the first week, so this one turns out empty, but only
            // its answer may turn waiting into the note.
            section.view->step(1);
            QCOMPARE(section.view->side(), CalendarView::Side::waiting);
            section.calendar.store.answer();
            QCOMPARE(section.view->side(), CalendarView::Side::note);
        }
    }

    // The store still holds its four events, so a busy pill would mean they were shown without
    // access.
    void noAccess()
    {
        Section section(false);
        QCOMPARE(section.view->side(), CalendarView::Side::prompt);
        QVERIFY(!section.view->addButton()->isVisible());
        for (DayPill* pill : section.view->pills())
            QVERIFY(!pill->busy());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    void pictures()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        DateTexts::setLocale(language == "ru" ? "ru_RU" : "en_GB");
        // Each picture shows where a change ends.
        Motion::setAnimationsOff(true);
        {
            // The blocks end one section before the next is built. Forms and widgets are not
            // handed a calendar, so only one should be alive at a time.
            Section section;
            QCOMPARE(section.view->side(), CalendarView::Side::list);
            section.picture("calendar-list-" + language);
            section.view->pick(march(4));
            section.picture("calendar-empty-" + language);
            section.view->addButton()->click();
            section.view->form()->setTitle(language == "ru" ? "Стоматолог" : "Dentist");
            section.picture("calendar-form-" + language);
            section.view->form()->toggleAllDay();
            section.picture("calendar-form-allday-" + language);
            // The store answers at once here, so the refusal is already on the form when the
            // picture is taken.
            section.calendar.store.accepts = false;
            section.view->form()->save();
            section.picture("calendar-form-refused-" + language);
        }
        {
            Section section(false);
            section.picture("calendar-noaccess-" + language);
        }
    }

    // QTest looks up rows by the test's own name, so sharing them takes a slot of its own.
    void weekWidget_data() { pictures_data(); }
    void weekWidget()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        DateTexts::setLocale(language == "ru" ? "ru_RU" : "en_GB");
        // Five days with the given one in the middle, at index 2, even where that reaches back
        // into February.
        QCOMPARE(WeekWidget::days(march(1)).size(), 5);
        QCOMPARE(WeekWidget::days(march(1))[2], march(1));
        QCOMPARE(WeekWidget::numberOpacity(1), 0.75);
        QCOMPARE(WeekWidget::numberOpacity(2), 0.3);
        // Lends the widget to a black backdrop for one picture, at the size the widget asks for.
        const auto draw = [&](WeekWidget& widget, const QString& name) {
            QWidget backdrop;
            backdrop.setAutoFillBackground(true);
            backdrop.setPalette(QPalette(Qt::black));
            widget.setParent(&backdrop);
            backdrop.resize(widget.sizeHint());
            widget.resize(widget.sizeHint());
            backdrop.show();
            Render::savePng(Render::toImage(backdrop), name + "-" + language);
            // Must come before the backdrop is destroyed: a parent deletes its children, and this
            // widget lives on the caller's stack.
            widget.setParent(nullptr);
        };
        {
            Section section;
            WeekWidget widget(Qt::white);
            QCOMPARE(widget.sizeHint(), QSize(236, 112));
            // Put first so that removeFirst() can take it out again. The list is changed behind
            // the agenda's back, so a reload has to follow both changes.
            section.calendar.store.stored.prepend({"h", "Company holiday", at(2, 0), at(3, 0), true, QColor(255, 170, 40)});
            section.calendar.agenda.reload();
            draw(widget, "week-widget-allday");
            section.calendar.store.stored.removeFirst();
            section.calendar.agenda.reload();
            draw(widget, "week-widget-event");
            // In seconds: 15 hours to midnight and 23 more, which makes Tuesday 3 March, 23:00.
            // The night shift ended at 01:00 and nothing else is stored for that day.
            section.time.advance(24 * 3600 - 9 * 3600 + 3600 * 23);
            draw(widget, "week-widget-none");
        }
        {
            Section section(false);
            WeekWidget widget(Qt::white);
            QVERIFY(!widget.accessButton()->isHidden());
            draw(widget, "week-widget-noaccess");
        }
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestCalendarSection)
#include "tst_calendarSection.moc"
