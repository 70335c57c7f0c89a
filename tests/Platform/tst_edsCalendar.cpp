#include "Island/Live.h"
#include "Island/NotchState.h"
#include "Platform/Linux/EdsCalendarStore.h"
#include "Sections/Calendar/CalendarView.h"
#include "Sections/Calendar/EventForm.h"
#include "Services/Agenda.h"
#include "fakes/TempConfig.h"
#include "helpers/ScratchCalendarStore.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

// The calendar service on Evolution Data Server, on the test's private session bus.
class TestEdsCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(store_.error().isEmpty(), qPrintable(store_.error()));
        const QDateTime now = QDateTime::currentDateTime();
        if (now.addSecs(3600).date() != now.date())
            QSKIP("too close to midnight for events of today");
    }

    // An event added through the service is in the store for another client and in the lists.
    void addAndReadBack()
    {
        EdsCalendarStore store;
        Agenda agenda(store);
        agenda.start();
        QTRY_VERIFY_WITH_TIMEOUT(agenda.granted(), 60000);
        const QDateTime start = QDateTime::currentDateTime().addSecs(30 * 60);
        QVERIFY(agenda.add("Lunch with Ana", start, start.addSecs(3600), false));
        QTRY_VERIFY_WITH_TIMEOUT(has(agenda.week(), "Lunch with Ana"), 20000);

        EdsCalendarStore other;
        QList<StoredEvent> seen;
        bool opened = false;
        other.open([&](bool answer) { opened = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(opened, 30000);
        other.events(start.addSecs(-60), start.addSecs(7200), [&](std::optional<QList<StoredEvent>> list) { seen = list.value_or(seen); });
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 20000);
        const auto found = std::find_if(seen.begin(), seen.end(), [](const auto& e) { return e.title == "Lunch with Ana"; });
        QVERIFY(found != seen.end());
        QCOMPARE(found->start->toSecsSinceEpoch(), start.toSecsSinceEpoch());
        QCOMPARE(found->end->toSecsSinceEpoch(), start.addSecs(3600).toSecsSinceEpoch());
        QVERIFY(!found->allDay);

        // An all-day event is written as dates and read back as whole local days.
        QVERIFY(agenda.add("Holiday", start.date().startOfDay(), start.date().startOfDay().addSecs(23 * 3600), true));
        QTRY_VERIFY_WITH_TIMEOUT(has(agenda.events(), "Holiday"), 20000);
        const auto holiday = *std::find_if(agenda.events().begin(), agenda.events().end(), [](const auto& e) { return e.title == "Holiday"; });
        QVERIFY(holiday.allDay);
        QCOMPARE(holiday.start, start.date().startOfDay());
        QCOMPARE(holiday.end, start.date().addDays(1).startOfDay());
    }

    // An event another client creates ten minutes ahead becomes the island's event activity;
    // the same event sent again (its answer lost to a store that went away) is not added twice.
    void otherClientMakesTheEventSoon()
    {
        EdsCalendarStore store;
        Agenda agenda(store);
        Agenda::install(&agenda);
        agenda.start();
        QTRY_VERIFY_WITH_TIMEOUT(agenda.granted(), 60000);

        EdsCalendarStore other;
        QList<CalendarStore::Outcome> outcomes;
        const QDateTime start = QDateTime::currentDateTime().addSecs(10 * 60);
        const NewEvent standup{"standup-once", "Standup", start, start.addSecs(15 * 60), false};
        for (int attempt = 0; attempt < 2; ++attempt)
            other.add(standup, [&](CalendarStore::Outcome outcome) { outcomes.append(outcome); });
        QTRY_COMPARE_WITH_TIMEOUT(outcomes, QList<CalendarStore::Outcome>(2, CalendarStore::Outcome::taken), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(agenda.soon() && agenda.soon()->event.title == "Standup", 10000);
        QVERIFY(agenda.soon()->minutes >= 9 && agenda.soon()->minutes <= 10);
        QCOMPARE(std::count_if(agenda.events().begin(), agenda.events().end(), [](const auto& e) { return e.title == "Standup"; }), 1);

        TempConfig settings;
        NotchState state(settings.config, settings.store);
        QCOMPARE(state.live(), Live::event);
        Agenda::install(nullptr);
    }

    // The section's form adds to the store, and the section lists the new event.
    void sectionFormAdds()
    {
        EdsCalendarStore store;
        Agenda agenda(store);
        Agenda::install(&agenda);
        agenda.start();
        QTRY_VERIFY_WITH_TIMEOUT(agenda.granted(), 60000);
        TempConfig settings;
        NotchState state(settings.config, settings.store);
        CalendarView view(state);
        view.resize(int(state.paneWidth()), 118);
        view.addButton()->click();
        QVERIFY(view.form());
        view.form()->setTitle("Written in the form");
        view.form()->save();
        QTRY_VERIFY_WITH_TIMEOUT(has(view.events(), "Written in the form"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(has(agenda.week(), "Written in the form"), 20000);
        Agenda::install(nullptr);
    }

    // A weekly series with one occurrence moved, as another program writes it: each occurrence
    // once, with the series' identifier, and the moved one at its new time with its own title.
    void repeatingEvent()
    {
        const QDateTime first = QDateTime::currentDateTimeUtc().addDays(1);
        const QDateTime start(first.date(), QTime(first.time().hour(), 0), Qt::UTC);
        const auto ics = [](const QDateTime& t) { return t.toString("yyyyMMdd'T'HHmmss'Z'"); };
        const auto vevent = [](const QStringList& lines) {
            return (QStringList{"BEGIN:VEVENT", "UID:weekly-series", "DTSTAMP:20260101T000000Z"} + lines + QStringList{"END:VEVENT"}).join("\r\n");
        };
        const QString series = vevent({"DTSTART:" + ics(start), "DTEND:" + ics(start.addSecs(3600)), "RRULE:FREQ=WEEKLY;COUNT=3", "SUMMARY:Weekly"});
        const QString moved = vevent({"RECURRENCE-ID:" + ics(start.addDays(7)), "DTSTART:" + ics(start.addDays(7).addSecs(7200)),
            "DTEND:" + ics(start.addDays(7).addSecs(10800)), "SUMMARY:Weekly, moved"});
        QCOMPARE(ScratchCalendarStore::otherClient({"write", series}), QStringList{"written"});
        QCOMPARE(ScratchCalendarStore::otherClient({"write", moved}), QStringList{"written"});

        EdsCalendarStore store;
        std::optional<QList<StoredEvent>> read;
        store.events(start.addSecs(-60), start.addDays(21), [&](std::optional<QList<StoredEvent>> list) { read = list; });
        QTRY_VERIFY_WITH_TIMEOUT(read, 20000);
        // Each occurrence as its title and its start in hours after the series' first.
        QList<std::pair<QString, qint64>> found;
        for (const StoredEvent& event : *read)
            if (event.identifier == "weekly-series")
                found.append({event.title, start.secsTo(*event.start) / 3600});
        std::sort(found.begin(), found.end());
        QCOMPARE(found, (QList<std::pair<QString, qint64>>{{"Weekly", 0}, {"Weekly", 336}, {"Weekly, moved", 170}}));
    }

private:
    static bool has(const QList<Agenda::Event>& list, const QString& title)
    {
        return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.title == title; });
    }

    ScratchCalendarStore store_;
};

QTEST_MAIN(TestEdsCalendar)
#include "tst_edsCalendar.moc"
