#include "Island/Live.h"
#include "Island/NotchState.h"
#include "Platform/Linux/EdsCalendarStore.h"
#include "Sections/Calendar/CalendarView.h"
#include "Sections/Calendar/EventForm.h"
#include "Services/Agenda.h"
#include "fakes/TempConfig.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// Evolution Data Server on the test's private session bus, started on demand with a scratch
// home, so that only its built-in "Personal" calendar exists and no real calendar is touched.
class TestEdsCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        QMap<QString, QString> scratch{
            {"HOME", home_.path()},
            {"XDG_CONFIG_HOME", home_.filePath("config")},
            {"XDG_DATA_HOME", home_.filePath("data")},
            {"XDG_CACHE_HOME", home_.filePath("cache")},
            {"GSETTINGS_BACKEND", "memory"},
        };
        for (auto it = scratch.begin(); it != scratch.end(); ++it)
            qputenv(it.key().toUtf8(), it.value().toUtf8());
        // The registry and the calendar factory are started by the bus: they take its environment.
        QDBusMessage update = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "UpdateActivationEnvironment");
        qDBusRegisterMetaType<QMap<QString, QString>>();
        update << QVariant::fromValue(scratch);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(update);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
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
        other.events(start.addSecs(-60), start.addSecs(7200), [&](QList<StoredEvent> list) { seen = list; });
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

    // An event another client creates ten minutes ahead becomes the island's event activity.
    void otherClientMakesTheEventSoon()
    {
        EdsCalendarStore store;
        Agenda agenda(store);
        Agenda::install(&agenda);
        agenda.start();
        QTRY_VERIFY_WITH_TIMEOUT(agenda.granted(), 60000);

        EdsCalendarStore other;
        bool saved = false;
        const QDateTime start = QDateTime::currentDateTime().addSecs(10 * 60);
        other.add({"Standup", start, start.addSecs(15 * 60), false}, [&](bool ok) { saved = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(saved, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(agenda.soon() && agenda.soon()->event.title == "Standup", 10000);
        QVERIFY(agenda.soon()->minutes >= 9 && agenda.soon()->minutes <= 10);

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

private:
    static bool has(const QList<Agenda::Event>& list, const QString& title)
    {
        return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.title == title; });
    }

    QTemporaryDir home_;
};

QTEST_MAIN(TestEdsCalendar)
#include "tst_edsCalendar.moc"
