/*
 * Runs Agenda against a fake calendar store on a virtual clock and checks the day's list, the
 * week's list, and how reading and adding events cope with refusals and lost connections. Tests
 * put events into the store or switch its behaviour, call the agenda or advance the clock, then
 * read the lists and what the store recorded: queries in ranges, connection attempts in opens,
 * writes in added. The clock is set before the rig is built, and begin() comes before the checks.
 * Dates lie in March 2026, mostly on the 2nd, in a zone fixed to UTC before the first test.
 */
#include "Services/Agenda.h"
#include "fakes/CalendarRig.h"
#include "fakes/VirtualTime.h"

#include <QSignalSpy>
#include <QtTest>

#include <ctime>

// Test data columns need their types known to the meta-type system. The declarations have to stand
// at global scope, outside the unnamed namespace; the list of events used as a column builds on
// the first one.
Q_DECLARE_METATYPE(Agenda::Event)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// A moment in local time, on 2 March unless a day is given. The day comes last, so another day
// needs the seconds written out: at(8, 0, 0, 3) is 08:00 on the 3rd.
QDateTime at(int hour, int minute, int second = 0, int day = 2)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// The identifier doubles as the title, so a list of titles tells which events came through. The
// colour is left invalid on purpose for the fallback checked in lists().
StoredEvent stored(const QString& id, const QDateTime& start, const QDateTime& end, bool allDay = false)
{
    return {id, id, start, end, allDay, QColor()};
}

QStringList titles(const QList<Agenda::Event>& events)
{
    QStringList list;
    for (const auto& event : events)
        list.append(event.title);
    return list;
}

} // namespace

class TestAgenda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // QtTest calls this once before the tests. The date helper works in local time, so without
        // a fixed zone its days and hours would depend on the machine; tzset() makes the C library
        // take up the new value.
        qputenv("TZ", "UTC");
        tzset();
    }

    void datedId_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<QString>("id");
        // This is 09:00 UTC on 2 March 2026. The dated id appends the start in seconds since 1970
        // and keeps a decimal even for whole seconds, so 500 ms more turns ".0" into ".5". A
        // missing start counts as zero.
        const QDateTime whole = QDateTime::fromSecsSinceEpoch(1772442000, Qt::UTC);
        QTest::newRow("whole second") << std::optional(whole) << "E1772442000.0";
        QTest::newRow("half second") << std::optional(whole.addMSecs(500)) << "E1772442000.5";
        QTest::newRow("before 1970") << std::optional(QDateTime::fromSecsSinceEpoch(-90, Qt::UTC)) << "E-90.0";
        QTest::newRow("no start") << std::optional<QDateTime>() << "E0.0";
    }
    void datedId()
    {
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(QString, id);
        QCOMPARE(Agenda::datedId("E", start), id);
    }

    void soon_data()
    {
        QTest::addColumn<QList<Agenda::Event>>("events");
        QTest::addColumn<int>("minutes"); // 0: none
        const QDateTime now = at(9, 0);
        // Takes fractions of a minute so that rows can sit on either side of a limit: 0.5 is 30 s
        // ahead and is reported as 1, rounded up, while 15 + 1/60 is one second past the 15
        // minutes that still count. A negative value gives an event already running.
        const auto timed = [&](double minutesAhead, int length = 30) {
            const QDateTime start = now.addMSecs(qint64(minutesAhead * 60000));
            return Agenda::Event{"t", "t", start, start.addSecs(length * 60), false, Qt::blue};
        };
        Agenda::Event allDay{"a", "a", at(0, 0), at(0, 0, 0, 3), true, Qt::blue};
        QTest::newRow("30 s ahead") << QList{timed(0.5)} << 1;
        QTest::newRow("exactly 15 min") << QList{timed(15)} << 15;
        QTest::newRow("15 min 1 s") << QList{timed(15 + 1.0 / 60)} << 0;
        QTest::newRow("started, not ended") << QList{timed(-5)} << 0;
        QTest::newRow("all-day is never soon") << QList{allDay} << 0;
        QTest::newRow("all-day first, then the timed one") << QList{allDay, timed(4)} << 4;
        QTest::newRow("the next one is too far") << QList{timed(20), timed(25)} << 0;
        QTest::newRow("past the running one") << QList{timed(-5), timed(10)} << 10;
    }
    void soon()
    {
        QFETCH(QList<Agenda::Event>, events);
        QFETCH(int, minutes);
        const auto found = Agenda::soonIn(events, at(9, 0));
        QCOMPARE(found ? found->minutes : 0, minutes);
    }

    // All-day first, then by start; ended timed events and other days' events stay out; the
    // week keeps all-day events in start order and uses dated ids.
    void lists()
    {
        VirtualTime time(at(9, 0));
        CalendarRig rig;
        rig.store.stored = {
            stored("later", at(15, 0), at(16, 0)),
            stored("ended", at(7, 0), at(8, 0)),
            stored("morning", at(9, 30), at(10, 0)),
            stored("holiday", at(0, 0), at(0, 0, 0, 3), true),
            stored("tomorrow", at(8, 0, 0, 3), at(9, 0, 0, 3)),
        };
        QSignalSpy changes(&rig.agenda, &Agenda::changed);
        rig.begin();
        QVERIFY(rig.agenda.granted());
        // "ended" was over at 08:00 and "tomorrow" belongs to the 3rd, so both stay out here; the
        // week below does hold "tomorrow".
        QCOMPARE(titles(rig.agenda.events()), (QStringList{"holiday", "morning", "later"}));
        QCOMPARE(rig.agenda.events()[1].id, QString("morning"));
        QCOMPARE(titles(rig.agenda.week()), (QStringList{"holiday", "morning", "later", "tomorrow"}));
        // The day's list uses the plain identifier, the week's adds the start to it.
        QCOMPARE(rig.agenda.week()[1].id, Agenda::datedId("morning", at(9, 30)));
        // The stored event has no valid colour, so the agenda fills in its default.
        QCOMPARE(rig.agenda.events()[0].color, Agenda::systemBlue());
        // The same lists again publish nothing.
        const qsizetype published = changes.size();
        rig.agenda.reload();
        QCOMPARE(changes.size(), published);
    }

    // An ended event stays until the next minute tick; starting twice in a minute loads once
    // and installs one timer.
    void minuteTick()
    {
        VirtualTime time(at(9, 0));
        CalendarRig rig;
        rig.store.stored = {stored("short", at(8, 30), at(9, 0, 30)), stored("holiday", at(0, 0), at(0, 0, 0, 3), true)};
        rig.begin();
        rig.agenda.start();
        // One query so far, although start() was called again after begin().
        QCOMPARE(rig.store.ranges.size(), 1);
        QCOMPARE(titles(rig.agenda.events()), (QStringList{"holiday", "short"}));
        // At 09:00:45 "short" has been over for 15 s but is still listed, since lists are looked
        // at again on the minute. The next 15 s reach 09:01:00, and it goes.
        time.advance(45);
        QCOMPARE(titles(rig.agenda.events()), (QStringList{"holiday", "short"}));
        time.advance(15);
        QCOMPARE(rig.agenda.minute(), 1);
        QCOMPARE(titles(rig.agenda.events()), QStringList{"holiday"});
        // Nothing ended since: the next tick only counts.
        const qsizetype queries = rig.store.ranges.size();
        time.advance(60);
        QCOMPARE(rig.agenda.minute(), 2);
        // A tick queries the store when something listed has ended; this one found nothing, so the
        // count is unchanged.
        QCOMPARE(rig.store.ranges.size(), queries);
    }

    // At midnight the lists become the new day's.
    void dayChange()
    {
        VirtualTime time(at(23, 58));
        CalendarRig rig;
        rig.store.stored = {stored("tomorrow", at(11, 0, 0, 3), at(12, 0, 0, 3))};
        rig.begin();
        QVERIFY(rig.agenda.events().isEmpty());
        // Goes to 00:00:30 on the 3rd, past the tick at midnight. The event was outside the day's
        // list before and is inside it now, without a reload by the test.
        time.advance(150);
        QCOMPARE(titles(rig.agenda.events()), QStringList{"tomorrow"});
    }

    // A slow older answer never replaces the list of a newer reload.
    void newestReloadWins()
    {
        VirtualTime time(at(9, 0));
        CalendarRig rig;
        rig.begin();
        rig.store.deferred = true;
        rig.agenda.reload();
        rig.store.stored = {stored("new", at(10, 0), at(11, 0))};
        rig.agenda.reload();
        // Answers the second reload first and lets the older one's answer follow. If the agenda
        // took answers in order of arrival, the late one would have the last word.
        rig.store.answerAt(1);
        rig.store.answer();
        QCOMPARE(titles(rig.agenda.events()), QStringList{"new"});
    }

    void access()
    {
        VirtualTime time(at(9, 0));
        CalendarRig rig;
        rig.store.answers = false;
        rig.begin();
        QVERIFY(!rig.agenda.granted());
        // Access was refused in begin(), so starting again must not ask the store once more; opens
        // stays at 1.
        rig.agenda.start();
        QCOMPARE(rig.store.opens, 1);
        QVERIFY(rig.store.ranges.isEmpty());
        QVERIFY(!rig.agenda.add("x", at(10, 0), at(11, 0), false));
        QVERIFY(rig.store.added.isEmpty());
        bool answered = false;
        rig.agenda.load(at(0, 0), at(0, 0, 0, 9), [&](QList<Agenda::Event> list) { answered = list.isEmpty(); });
        // Without access a load is still answered, with an empty list and before the call returns,
        // so a caller is not left waiting.
        QVERIFY(answered);

        rig.store.answers = true;
        rig.store.stored = {stored("now visible", at(10, 0), at(11, 0))};
        QSignalSpy granted(&rig.agenda, &Agenda::grantedChanged);
        // Asking again now succeeds, signals the change once and loads the lists without a
        // separate reload.
        rig.agenda.requestAccess();
        QCOMPARE(granted.size(), 1);
        QCOMPARE(titles(rig.agenda.events()), QStringList{"now visible"});
    }

    // A refusal is answered and not tried again.
    void add()
    {
        VirtualTime time(at(9, 0));
        CalendarRig rig;
        rig.begin();
        QList<bool> answers;
        const auto answer = [&](bool saved) { answers.append(saved); };
        QVERIFY(rig.agenda.add("Call", at(10, 0), at(10, 0), false, answer));
        QCOMPARE(rig.store.added.size(), 1);
        // Start and end were both 10:00; an event without length is stretched to one minute.
        QCOMPARE(rig.store.added[0].end, at(10, 1));
        QCOMPARE(titles(rig.agenda.events()), QStringList{"Call"});
        rig.store.accepts = false;
        const qsizetype queries = rig.store.ranges.size();
        rig.agenda.add("Refused", at(12, 0), at(13, 0), false, answer);
        // A refused event changes nothing in the store, so no query follows it.
        QCOMPARE(rig.store.ranges.size(), queries);
        QCOMPARE(answers, (QList<bool>{true, false}));
        rig.store.goAway();
        rig.store.comeBack();
        time.advance(120);
        // The store records refused writes as well: one for "Call" and one for "Refused". A third
        // would mean that the refusal was sent again after the store came back.
        QCOMPARE(rig.store.added.size(), 2);
    }

    // While the store is away the lists stay and nothing but attempts to reach it goes to it:
    // a second after it went, then after pauses doubling up to a minute, and at once when its
    // service shows on the bus again. Then the lists reload, the waiting query is answered and
    // the held event is written and answered once.
    void storeComesBack()
    {
        VirtualTime time(at(9, 0));
        CalendarRig rig;
        rig.store.stored = {stored("standup", at(9, 10), at(9, 25))};
        rig.begin();
        rig.store.goAway();
        const qsizetype queries = rig.store.ranges.size();
        rig.agenda.reload();
        bool loaded = false;
        // The load is asked for before "lunch" is added, yet it expects both titles. This fixes
        // the order on return: held events are written first, then waiting queries are answered.
        rig.agenda.load(at(0, 0), at(0, 0, 0, 9), [&](QList<Agenda::Event> list) { loaded = titles(list) == QStringList{"standup", "lunch"}; });
        QList<bool> answers;
        QVERIFY(rig.agenda.add("lunch", at(12, 0), at(13, 0), false, [&](bool saved) { answers.append(saved); }));
        QCOMPARE(rig.store.ranges.size(), queries);
        QVERIFY(rig.store.added.isEmpty());
        QCOMPARE(titles(rig.agenda.events()), QStringList{"standup"});

        const int opens = rig.store.opens;
        double elapsed = 0;
        // Seconds since the store went away, as running totals of the pauses 1, 2, 4, 8, 16, 32,
        // 60 and 60; doubling 32 would give 64, so the limit of a minute applies. Each attempt is
        // checked half a second early and again on time.
        const QList<double> attempts{1, 3, 7, 15, 31, 63, 123, 183};
        for (qsizetype i = 0; i < attempts.size(); ++i) {
            time.advance(attempts[i] - 0.5 - elapsed);
            QCOMPARE(rig.store.opens, opens + i);
            time.advance(0.5);
            QCOMPARE(rig.store.opens, opens + i + 1);
            elapsed = attempts[i];
        }
        QVERIFY(!loaded);
        QVERIFY(answers.isEmpty());

        time.advance(20);
        rig.store.comeBack();
        // It is 203 s since the store went and the next timed attempt would be at 243 s, so this
        // extra one comes from the service's return.
        QCOMPARE(rig.store.opens, opens + attempts.size() + 1);
        QVERIFY(loaded);
        QCOMPARE(answers, QList<bool>{true});
        QCOMPARE(titles(rig.agenda.events()), (QStringList{"standup", "lunch"}));
        // Ten quiet minutes show that the retry timer has stopped and that the held event is not
        // written a second time.
        time.advance(600);
        QCOMPARE(rig.store.opens, opens + attempts.size() + 1);
        QCOMPARE(rig.store.added.size(), 1);
    }

    // The store wrote an event and went away before it answered: the event is sent again once
    // the store is back, under the same identifier, and the store keeps it once.
    void answerLostWithTheStore()
    {
        VirtualTime time(at(9, 0));
        CalendarRig rig;
        rig.begin();
        rig.store.losesAnswers = true;
        QList<bool> answers;
        rig.agenda.add("lunch", at(12, 0), at(13, 0), false, [&](bool saved) { answers.append(saved); });
        QVERIFY(answers.isEmpty());
        rig.store.losesAnswers = false;
        // The first retry comes after one second, and its answer is the first the caller gets.
        time.advance(1);
        QCOMPARE(answers, QList<bool>{true});
        // Two writes arrived, but the list below shows "lunch" once, because the store recognises
        // the repeated identifier. With a fresh identifier for each try the event would appear
        // twice.
        QCOMPARE(rig.store.added.size(), 2);
        QCOMPARE(rig.store.added[0].identifier, rig.store.added[1].identifier);
        QCOMPARE(titles(rig.agenda.events()), QStringList{"lunch"});
    }

    // Occurrences of a repeating event share the identifier and differ in their dated ids.
    void loadRange()
    {
        VirtualTime time(at(9, 0));
        CalendarRig rig;
        // Stored with the later occurrence first, so the check on got[0] shows that load() sorts
        // by start. The range up to the 16th takes in both the 2nd and the 9th.
        rig.store.stored = {stored("weekly", at(10, 0, 0, 9), at(11, 0, 0, 9)), stored("weekly", at(10, 0), at(11, 0))};
        rig.begin();
        QList<Agenda::Event> got;
        rig.agenda.load(at(0, 0), at(0, 0, 0, 16), [&](QList<Agenda::Event> list) { got = list; });
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].start, at(10, 0));
        QVERIFY(got[0].id != got[1].id);
        QVERIFY(got[0].id.startsWith("weekly"));
    }
};

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
