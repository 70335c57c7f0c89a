/*
 * Checks two static functions of X11FrontApp with tables of plain values, so no real window or
 * process is looked at. The first picks a desktop id from a window's four strings and a list of
 * desktop entries; its rows run from the strongest clue to none at all. The second searches a
 * process's environment block for the desktop file it was launched from, and accepts it only if
 * the process id recorded there is the one asked about.
 */
#include "Platform/Linux/X11FrontApp.h"

#include <QtTest>

// QTest keeps table columns by metatype, which addColumn and QFETCH need for this struct.
Q_DECLARE_METATYPE(X11FrontApp::Window)

// How a window is traced to its application's desktop id.
class TestX11FrontApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void desktopIdOf_data()
    {
        QTest::addColumn<X11FrontApp::Window>("window");
        QTest::addColumn<QString>("id");
        QTest::newRow("gtk application id first")
            << X11FrontApp::Window{"org.gnome.Nautilus", "/usr/share/applications/x.desktop", "a", "b"}
            << "org.gnome.Nautilus";
        // Only the last ".desktop" is a suffix: "org.telegram.desktop.desktop" must give
        // "org.telegram.desktop".
        QTest::newRow("launched desktop file")
            << X11FrontApp::Window{"", "/usr/share/applications/org.telegram.desktop.desktop", "telegram-desktop",
                                   "TelegramDesktop"}
            << "org.telegram.desktop";
        QTest::newRow("startup class") << X11FrontApp::Window{"", "", "telegram-desktop", "TelegramDesktop"}
                                       << "org.telegram.desktop";
        QTest::newRow("class is the id") << X11FrontApp::Window{"", "", "firefox-esr", "Firefox-esr"} << "firefox-esr";
        // "Discord" equals what follows the last dot of the id.
        QTest::newRow("class is the id's last part") << X11FrontApp::Window{"", "", "discord", "Discord"}
                                                     << "com.discordapp.Discord";
        // With no entry to match, the fourth string is returned as it stands, not the third.
        QTest::newRow("no entry: the class") << X11FrontApp::Window{"", "", "xterm", "XTerm"} << "XTerm";
        QTest::newRow("nothing") << X11FrontApp::Window{} << "";
    }
    void desktopIdOf()
    {
        QFETCH(X11FrontApp::Window, window);
        QFETCH(QString, id);
        const auto entry = [](const QString& entryId, const QString& startupWMClass = {}) {
            DesktopEntry made;
            made.id = entryId;
            made.startupWMClass = startupWMClass;
            return made;
        };
        // Nautilus is left out, so the first row also shows that an application id needs no entry.
        const QList<DesktopEntry> entries{entry("org.telegram.desktop", "TelegramDesktop"), entry("firefox-esr"),
                                          entry("com.discordapp.Discord")};
        QCOMPARE(X11FrontApp::desktopIdOf(window, entries), id);
    }

    void launchedDesktopFile_data()
    {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<QString>("file");
        const QByteArray file("GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/a.desktop");
        // The lengths are given because the blocks contain NUL bytes, at which a plain C string
        // would end. Here 1 + 30 + 2 + 1 = 34 covers the leading NUL, the name with "=", "42" and
        // the closing NUL.
        QTest::newRow("own launch") << QByteArray("A=1\0", 4) + file + QByteArray("\0GIO_LAUNCHED_DESKTOP_FILE_PID=42\0", 34)
                                    << "/usr/share/applications/a.desktop";
        // The variables name process 7 while the test asks for 42: they came down from another
        // process and say nothing about this one.
        QTest::newRow("inherited") << file + QByteArray("\0GIO_LAUNCHED_DESKTOP_FILE_PID=7", 32) << "";
        QTest::newRow("no pid") << file << "";
        QTest::newRow("none") << QByteArray("PATH=/bin") << "";
    }
    void launchedDesktopFile()
    {
        QFETCH(QByteArray, environment);
        QFETCH(QString, file);
        QCOMPARE(X11FrontApp::launchedDesktopFile(environment, 42), file);
    }
};

QTEST_MAIN(TestX11FrontApp)
#include "tst_x11FrontApp.moc"
