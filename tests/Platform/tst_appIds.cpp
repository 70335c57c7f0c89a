/*
 * Checks that the application table can be read from either side and gives the same identifier.
 * The first test walks the table itself, so a new application is covered as soon as it is added
 * there. The second uses fixed players and goes both ways: desktop entry and bus name to
 * identifier, then identifier back to bus name.
 */
#include "Platform/AppIds.h"
#include "PlayerIds.h"

#include <QtTest>

// The program and the now-playing adapter read one table of applications.
class TestAppIds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every desktop entry of the table leads to its application, whichever side asks.
    void everyEntryLeadsBack()
    {
        for (const AppIds::App& app : AppIds::table()) {
            QVERIFY(!app.desktopEntries.isEmpty());
            QCOMPARE(AppIds::desktopEntries(app.id), app.desktopEntries);
            for (const QString& entry : app.desktopEntries) {
                QCOMPARE(AppIds::fromDesktopEntry(entry), app.id);
                // Neither upper case nor the ".desktop" suffix may change the result.
                QCOMPARE(AppIds::fromDesktopEntry(entry.toUpper() + ".desktop"), app.id);
                // The bus name is left empty, so the entry alone has to decide.
                QCOMPARE(PlayerIds::bundleIdentifier(entry, QString()), app.id);
            }
        }
    }

    void players_data()
    {
        QTest::addColumn<QString>("desktopEntry");
        QTest::addColumn<QString>("busName");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("backToBus");
        QTest::newRow("entry wins") << "spotify" << "org.mpris.MediaPlayer2.other" << "com.spotify.client"
                                    << "org.mpris.MediaPlayer2.spotify";
        // With no entry, the name comes from the bus; the ".instance_1_84" part is dropped and
        // does not return on the way back.
        QTest::newRow("bus name stands in") << "" << "org.mpris.MediaPlayer2.firefox.instance_1_84"
                                            << "org.mozilla.firefox" << "org.mpris.MediaPlayer2.firefox";
        QTest::newRow("unknown player keeps its entry") << "audacious" << "org.mpris.MediaPlayer2.audacious"
                                                        << "audacious" << "org.mpris.MediaPlayer2.audacious";
        // An empty identifier gives the bare prefix.
        QTest::newRow("no player name") << "" << "com.example.NotMpris" << "" << "org.mpris.MediaPlayer2.";
    }
    void players()
    {
        QFETCH(QString, desktopEntry);
        QFETCH(QString, busName);
        QFETCH(QString, id);
        QFETCH(QString, backToBus);
        QCOMPARE(AppIds::fromPlayer(desktopEntry, busName), id);
        QCOMPARE(AppIds::busName(id), backToBus);
    }
};

QTEST_MAIN(TestAppIds)
#include "tst_appIds.moc"
