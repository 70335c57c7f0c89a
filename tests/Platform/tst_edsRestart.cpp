#include "Island/Live.h"
#include "Island/NotchState.h"
#include "Platform/Linux/EdsCalendarStore.h"
#include "Sections/Calendar/CalendarView.h"
#include "Sections/Calendar/EventForm.h"
#include "Services/Agenda.h"
#include "fakes/TempConfig.h"
#include "helpers/HelperProcess.h"
#include "helpers/ScratchCalendarStore.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

// Evolution Data Server's services end and come back while the program runs, as after an
// update or a crash: the bus starts them again on the next call.
class TestEdsRestart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(scratch_.error().isEmpty(), qPrintable(scratch_.error()));
        const QDateTime now = QDateTime::currentDateTime();
        if (now.addSecs(3600).date() != now.date())
            QSKIP("too close to midnight for events of today");
    }

    // A calendar factory that answers the bus's ping and then leaves the connection of a
    // calendar unanswered. Evolution connects every calendar of the process on one thread of
    // its own, where a connection waits its turn behind one that waits on the factory, out of
    // reach of its own cancellable: the call still gives up at its limit, the store's end does
    // not wait for the connection, and the real factory is reached once it is back.
    void factoryStallsAfterThePing()
    {
        constexpr int limit = 2000;
        // The real factory, where an earlier test started it, makes way.
        ScratchCalendarStore::signalOwner(ScratchCalendarStore::factory, SIGKILL);
        auto stalling = startHelper("stallingFactory", {});
        QVERIFY(stalling);
        EdsCalendarStore first(20000);
        first.open([](bool) {});
        QVERIFY2(nextLine(*stalling).startsWith("asked"), "the calendar was never asked for");

        std::optional<bool> opened;
        QElapsedTimer waited;
        waited.start();
        {
            EdsCalendarStore store(limit);
            store.open([&](bool answer) { opened = answer; });
            QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), limit + 5000);
            QCOMPARE(*opened, false);
            QVERIFY2(waited.elapsed() < limit + 5000, qPrintable(QString::number(waited.elapsed())));
            // The store ends while a second call waits.
            store.open([](bool) {});
            QTest::qWait(300);
            waited.restart();
        }
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));

        stalling->kill();
        stalling->waitForFinished();
        opened.reset();
        EdsCalendarStore store(limit);
        store.open([&](bool answer) { opened = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(opened == std::optional(true), 30000);
    }

    // A calendar's connection that is answered only after its store has ended, queued behind
    // one that waits on a stalled factory, is finished and freed then all the same, with the
    // ended worker's context, whose wake-up descriptor shows whether it is still held. The
    // first round makes what lasts for the process (the bus connection, Evolution's threads).
    void connectionAnsweredAfterTheEnd()
    {
        int before = 0;
        for (int round = 0; round < 2; ++round) {
            before = eventDescriptors();
            ScratchCalendarStore::signalOwner(ScratchCalendarStore::factory, SIGKILL);
            auto stalling = startHelper("stallingFactory", {});
            QVERIFY(stalling);
            std::optional<bool> held;
            EdsCalendarStore holding(20000);
            holding.open([&](bool answer) { held = answer; });
            QVERIFY2(nextLine(*stalling).startsWith("asked"), "the calendar was never asked for");
            {
                constexpr int limit = 2000;
                std::optional<bool> opened;
                EdsCalendarStore store(limit);
                store.open([&](bool answer) { opened = answer; });
                QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), limit + 5000);
            }
            // Both connections fail once their factory is gone.
            stalling->kill();
            stalling->waitForFinished();
            QTRY_VERIFY_WITH_TIMEOUT(held.has_value(), 20000);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(eventDescriptors() <= before,
            qPrintable(QString("%1 against %2").arg(eventDescriptors()).arg(before)), 10000);
    }

    // A store that stops answering (stopped, not ended) holds no call for longer than the time
    // limit: the program stops waiting, lets go of the store at once when it ends, and gets the
    // events once the store answers again. The limit is two seconds here rather than the
    // program's ten, which the test would wait out.
    void storeStalls()
    {
        constexpr int limit = 2000;
        EdsCalendarStore store(limit);
        Agenda agenda(store);
        agenda.start();
        QTRY_VERIFY_WITH_TIMEOUT(agenda.granted(), 30000);
        const uint pid = ScratchCalendarStore::signalOwner(ScratchCalendarStore::factory, SIGSTOP);
        QVERIFY(pid != 0);
        const auto resume = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });

        QSignalSpy lost(&store, &CalendarStore::lost);
        QElapsedTimer waited;
        waited.start();
        const QDateTime start = QDateTime::currentDateTime().addSecs(20 * 60);
        QVERIFY(agenda.add("While stopped", start, start.addSecs(600), false));
        QTRY_VERIFY_WITH_TIMEOUT(!lost.isEmpty(), limit + 10000);
        QVERIFY2(waited.elapsed() < limit + 5000, qPrintable(QString::number(waited.elapsed())));

        // Ending while a call waits on the stopped store does not wait for it.
        {
            EdsCalendarStore stalled;
            stalled.open([](bool) {});
            QTest::qWait(300);
            waited.restart();
        }
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));

        ::kill(pid_t(pid), SIGCONT);
        QTRY_VERIFY_WITH_TIMEOUT(has(agenda.week(), "While stopped"), 30000);
    }

    // What another program and the island's form add after the store ended reaches the store,
    // the lists, the section and the closed island; what was there before stays shown.
    void storeRestarts_data()
    {
        QTest::addColumn<QList<const char*>>("ended");
        // Each row's event from the other program starts sooner than the rows before it left.
        QTest::addColumn<int>("minutes");
        QTest::newRow("the calendar factory") << QList<const char*>{ScratchCalendarStore::factory} << 7;
        QTest::newRow("the registry and the factory")
            << QList<const char*>{ScratchCalendarStore::registry, ScratchCalendarStore::factory} << 4;
    }
    void storeRestarts()
    {
        QFETCH(QList<const char*>, ended);
        QFETCH(int, minutes);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).left(12);
        // Kept for the process, as the program keeps its store: Evolution's registry, freed after
        // its service came back, leaks the proxies it made since (GLib frees their signal
        // subscriptions on the registry's own thread, which has ended by then). Last of the
        // tests, so that no kept store meets the factory another test puts on the bus.
        static QList<EdsCalendarStore*> kept;
        EdsCalendarStore& store = *kept.emplace_back(new EdsCalendarStore);
        Agenda agenda(store);
        Agenda::install(&agenda);
        agenda.start();
        QTRY_VERIFY_WITH_TIMEOUT(agenda.granted(), 30000);
        const QDateTime now = QDateTime::currentDateTime();
        const QString before = "Before " + tag;
        QVERIFY(agenda.add(before, now.addSecs(40 * 60), now.addSecs(50 * 60), false));
        QTRY_VERIFY_WITH_TIMEOUT(has(agenda.week(), before), 10000);
        TempConfig settings;
        NotchState state(settings.config, settings.store);
        CalendarView view(state);
        view.resize(int(state.paneWidth()), 118);
        QTRY_VERIFY_WITH_TIMEOUT(has(view.events(), before), 10000);

        for (const char* name : ended)
            QVERIFY2(ScratchCalendarStore::signalOwner(name, SIGKILL) != 0, name);
        const QString other = "Standup " + tag;
        const QString formTitle = "Form " + tag;
        view.addButton()->click();
        view.form()->setTitle(formTitle);
        view.form()->changeStart(120);
        view.form()->save();
        QCOMPARE(ScratchCalendarStore::otherClient({"add", other, QString::number(now.addSecs(minutes * 60).toSecsSinceEpoch()), "15"}), QStringList{"added"});

        QTRY_VERIFY_WITH_TIMEOUT(has(agenda.week(), other) && has(agenda.week(), formTitle), 20000);
        QVERIFY(has(agenda.week(), before));
        QTRY_VERIFY_WITH_TIMEOUT(agenda.soon() && agenda.soon()->event.title == other, 5000);
        QCOMPARE(state.live(), Live::event);
        QTRY_VERIFY_WITH_TIMEOUT(has(view.events(), other) && has(view.events(), formTitle) && has(view.events(), before), 10000);
        const QStringList stored = ScratchCalendarStore::otherClient({"list", QString::number(now.toSecsSinceEpoch()),
            QString::number(now.addSecs(4 * 3600).toSecsSinceEpoch())});
        QVERIFY2(stored.count(other) == 1 && stored.count(formTitle) == 1 && stored.count(before) == 1, qPrintable(stored.join(", ")));
        Agenda::install(nullptr);
    }

private:
    static int eventDescriptors()
    {
        const QDir fds(QStringLiteral("/proc/self/fd"));
        const QStringList names = fds.entryList(QDir::Files | QDir::System);
        return int(std::count_if(names.begin(), names.end(), [&](const QString& name) {
            return QFile::symLinkTarget(fds.filePath(name)).endsWith(QLatin1String("[eventfd]"));
        }));
    }

    static bool has(const QList<Agenda::Event>& list, const QString& title)
    {
        return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.title == title; });
    }

    ScratchCalendarStore scratch_;
};

QTEST_MAIN(TestEdsRestart)
#include "tst_edsRestart.moc"
