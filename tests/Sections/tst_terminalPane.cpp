#include "Sections/Terminal/TerminalPane.h"

#include "Island/NotchState.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Motion/Ticker.h"
#include "Sections/Terminal/TerminalShellView.h"
#include "Sections/Terminal/TerminalView.h"
#include "Services/Shell.h"
#include "fakes/Render.h"
#include "fakes/VirtualTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QTemporaryDir>
#include <QtTest>

// The section with a real /bin/sh on the one terminal view.
class TestTerminalPane : public QObject {
    Q_OBJECT
private:
    static QString screenText(TerminalView& view)
    {
        QStringList lines;
        for (int row = 0; row < view.rows(); ++row)
            lines += view.lineText(row);
        return lines.join(QLatin1Char('\n')).trimmed();
    }

    // Typing before the shell reads may be thrown away as it sets up the terminal.
    static bool prompted(TerminalView& view)
    {
        const QString text = screenText(view);
        return text.endsWith(QLatin1Char('$')) || text.endsWith(QLatin1Char('#'));
    }

    static TerminalView& terminal(Shell& shell) { return static_cast<TerminalView&>(*shell.view().widget()); }

    static void hover(TerminalPane& pane)
    {
        QEnterEvent enter(QPointF(40, 40), QPointF(40, 40), QPointF(40, 40));
        QApplication::sendEvent(&pane, &enter);
        Ticker::finishAll();
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void liveShell()
    {
        QTemporaryDir home;
        VirtualTime time;
        NotchState state;
        Shell shell(std::make_unique<TerminalShellView>(), {QStringLiteral("/bin/sh"), home.path()});
        auto pane = std::make_unique<TerminalPane>(state, shell, false);
        pane->resize(int(state.paneWidth()), 236);
        pane->show();
        QVERIFY(shell.running());
        TerminalView& view = terminal(shell);
        QCOMPARE(view.parentWidget()->parentWidget(), pane.get());

        // 0.35 s after showing, the terminal has the keyboard without a click.
        QVERIFY(QApplication::focusWidget() != &view);
        time.advance(0.35);
        QTRY_COMPARE(QApplication::focusWidget(), &view);

        QTRY_VERIFY_WITH_TIMEOUT(prompted(view), 10000);
        shell.view().sendText(QStringLiteral("echo $0; pwd\n"));
        QTRY_VERIFY2_WITH_TIMEOUT(screenText(view).contains(QStringLiteral("\n-sh\n") + home.path()),
            qPrintable(screenText(view)), 10000);
        setAppLanguage(QStringLiteral("en"));
        Render::savePng(Render::toImage(*pane), QStringLiteral("terminalPane-prompt"));
        hover(*pane);
        Render::savePng(Render::toImage(*pane), QStringLiteral("terminalPane-hover-en"));

        // Closing and reopening the island: the same session, with its output.
        pane.reset();
        QCOMPARE(view.parentWidget(), nullptr);
        pane = std::make_unique<TerminalPane>(state, shell, false);
        pane->resize(int(state.paneWidth()), 236);
        pane->show();
        QCOMPARE(view.parentWidget()->parentWidget(), pane.get());
        QVERIFY(screenText(view).contains(home.path()));

        // The shell's exit gives a fresh shell on a cleared screen.
        time.advance(2);
        shell.view().sendText(QStringLiteral("exit\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!screenText(view).contains(home.path()), 10000);
        QVERIFY(shell.running());
        QTRY_VERIFY_WITH_TIMEOUT(prompted(view), 10000);
        shell.view().sendText(QStringLiteral("echo again\n"));
        QTRY_VERIFY2_WITH_TIMEOUT(screenText(view).contains(QStringLiteral("\nagain")), qPrintable(screenText(view)),
            10000);
    }

    // The terminal tells the shell in the foreground from a program it runs (restart hangs up
    // on the latter), and a restart brings a fresh shell on a reset screen 0.4 s later.
    void restartHangsUpABusySession()
    {
        QTemporaryDir home;
        VirtualTime time;
        NotchState state;
        Shell shell(std::make_unique<TerminalShellView>(), {QStringLiteral("/bin/sh"), home.path()});
        TerminalPane pane(state, shell, false);
        pane.resize(int(state.paneWidth()), 236);
        pane.show();
        TerminalView& view = terminal(shell);
        QTRY_VERIFY_WITH_TIMEOUT(prompted(view), 10000);
        QVERIFY(shell.view().childInForeground());
        shell.view().sendText(QStringLiteral("cat\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!shell.view().childInForeground(), 10000);

        shell.restart();
        time.advance(Shell::restartDelay);
        QVERIFY(!screenText(view).contains(QStringLiteral("cat")));
        QTRY_VERIFY_WITH_TIMEOUT(prompted(view), 10000);
        QVERIFY(shell.running());
    }

    // A shell whose start-up file works a while and exits (real children): after a few such
    // starts the card says why, and no further shell starts by itself. Virtual time keeps pace
    // with the wall while the children live, so their lives are measured as lived; then it runs
    // far ahead, past any delay a restart could wait.
    void shortLivedShellWaits()
    {
        QTemporaryDir home;
        VirtualTime time;
        QElapsedTimer wall;
        wall.start();
        qint64 followed = 0;
        const auto keepPace = [&] {
            const qint64 at = wall.elapsed();
            time.advance(double(at - followed) / 1000);
            followed = at;
        };
        NotchState state;
        setAppLanguage(QStringLiteral("en"));
        QFile rc(home.filePath("rc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("sleep 2; exit 0\n");
        rc.close();
        qputenv("ENV", QFile::encodeName(rc.fileName()));
        Shell shell(std::make_unique<TerminalShellView>(), {QStringLiteral("/bin/sh"), home.path()});
        TerminalPane pane(state, shell, false);
        pane.resize(int(state.paneWidth()), 236);
        pane.show();
        QTRY_VERIFY_WITH_TIMEOUT((keepPace(), !shell.problem().isEmpty()), 20000);
        qunsetenv("ENV");
        QVERIFY(!shell.running());
        QVERIFY(shell.problem().contains(QStringLiteral("3 times in a row")));
        time.advance(60);
        QVERIFY(!shell.running());
        Render::savePng(Render::toImage(pane), QStringLiteral("terminalPane-shortLives-en"));
    }

    void missingShell()
    {
        QTemporaryDir home;
        VirtualTime time;
        NotchState state;
        setAppLanguage(QStringLiteral("ru"));
        Shell shell(std::make_unique<TerminalShellView>(), {QStringLiteral("/nonexistent/zsh"), home.path(),
                                                               QStringLiteral("/nonexistent/sh")});
        TerminalPane pane(state, shell, false);
        pane.resize(int(state.paneWidth()), 236);
        pane.show();
        QVERIFY(!shell.running());
        QVERIFY(!terminal(shell).isVisibleTo(&pane));
        Render::savePng(Render::toImage(pane), QStringLiteral("terminalPane-missing-ru"));
        setAppLanguage(QStringLiteral("en"));
    }

    // A shell that ends at once (a real child): the card's reason reads in the language chosen
    // since, as every other text does.
    void reasonFollowsTheLanguage()
    {
        QTemporaryDir home;
        VirtualTime time;
        NotchState state;
        Config::shared().setLanguage(QStringLiteral("en"));
        Shell shell(std::make_unique<TerminalShellView>(), {QStringLiteral("/bin/false"), home.path()});
        TerminalPane pane(state, shell, false);
        pane.resize(int(state.paneWidth()), 236);
        pane.show();
        QTRY_VERIFY_WITH_TIMEOUT(!shell.running(), 10000);
        QCOMPARE(pane.reason(), QStringLiteral("The shell could not start: it ended at once with code 1"));
        Config::shared().setLanguage(QStringLiteral("ru"));
        QCOMPARE(pane.reason(), QStringLiteral("Не удалось запустить оболочку: она сразу завершилась с кодом 1"));
        Render::savePng(Render::toImage(pane), QStringLiteral("terminalPane-ended-ru"));
        Config::shared().setLanguage(QStringLiteral("en"));
        QCOMPARE(pane.reason(), QStringLiteral("The shell could not start: it ended at once with code 1"));
    }

    void demoTranscript_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    void demoTranscript()
    {
        QFETCH(QString, language);
        setAppLanguage(language);
        VirtualTime time;
        NotchState state;
        Shell shell(std::make_unique<TerminalShellView>(), {QStringLiteral("/bin/sh"), QDir::homePath()});
        TerminalPane pane(state, shell, true);
        pane.resize(int(state.paneWidth()), 236);
        pane.show();
        time.advance(1);
        QVERIFY(!shell.running());
        QVERIFY(QApplication::focusWidget() == nullptr);
        hover(pane);
        Render::savePng(Render::toImage(pane), QStringLiteral("terminalPane-demo-") + language);
        setAppLanguage(QStringLiteral("en"));
    }
};

QTEST_MAIN(TestTerminalPane)
#include "tst_terminalPane.moc"
