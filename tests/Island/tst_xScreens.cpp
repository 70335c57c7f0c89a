#include "helpers/HelperProcess.h"
#include "helpers/IslandProgram.h"
#include "helpers/XcbPeer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

// The windows of process `pid` shown on `screen` as wide as it: island panels span their screen.
int panelsOn(xcb_connection_t* c, const xcb_screen_t& screen, qint64 pid)
{
    int panels = 0;
    for (const MappedWindow& window : mappedChildren(c, screen.root))
        if (window.width == screen.width_in_pixels && windowOwner(c, window.id) == pid)
            ++panels;
    return panels;
}

} // namespace

// A display of two X screens, each with one output, and the outputs of the same name (Xvfb calls
// each X screen's output "screen").
class TestXScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachXScreenHasItsIsland()
    {
        // The display lives as long as its shell reads.
        QProcess display;
        display.start("xvfb-run", {"-a", "-s", "-screen 0 1280x800x24 -screen 1 1024x768x24", "sh", "-c",
                                      "echo \"$DISPLAY $XAUTHORITY\"; exec cat"});
        QVERIFY(display.waitForStarted());
        const QStringList where = nextLine(display).split(' ');
        QCOMPARE(where.size(), 2);
        qputenv("DISPLAY", where[0].toUtf8());
        qputenv("XAUTHORITY", where[1].toUtf8());

        QTemporaryDir home;
        QProcess island;
        QVERIFY(IslandProgram::start(island, home, home.filePath("data")));
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c));
        QList<xcb_screen_t> screens;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
            screens.append(*it.data);
        QCOMPARE(screens.size(), 2);
        const auto islands = [&] {
            QList<int> counts;
            for (const xcb_screen_t& screen : screens)
                counts.append(panelsOn(c, screen, island.processId()));
            return counts;
        };
        const bool both = QTest::qWaitFor([&] { return islands() == QList<int>{1, 1}; }, 20000);
        QVERIFY2(both, qPrintable(QStringLiteral("islands per X screen: %1, %2").arg(islands().value(0)).arg(islands().value(1))));

        xcb_disconnect(c);
        island.terminate();
        QVERIFY(island.waitForFinished(10000));
        display.closeWriteChannel();
        QVERIFY(display.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestXScreens)
#include "tst_xScreens.moc"
