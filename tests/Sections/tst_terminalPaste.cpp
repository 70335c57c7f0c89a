#include "Platform/Linux/X11SelectionReader.h"
#include "Sections/Terminal/TerminalView.h"
#include "helpers/ClipboardPeers.h"

#include <QGuiApplication>
#include <QtTest>

// Pastes into the terminal from other programs on the X display: what they copy or select
// reaches the shell, and an owner that never answers holds up nothing and pastes nothing.
class TestTerminalPaste : public QObject {
    Q_OBJECT
private:
    // A terminal running cat: what is pasted is echoed on its first line.
    struct Cat {
        Cat()
        {
            view.resize(600, 200);
            view.show();
            view.startProcess(QStringLiteral("/bin/cat"));
        }
        TerminalView view;
    };

    static void paste(TerminalView& view, const QString& selection)
    {
        if (selection == QLatin1String("primary"))
            QTest::mouseClick(&view, Qt::MiddleButton, {}, QPoint(50, 50));
        else
            QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // Waits until xclip serves `selection`, read by another xclip.
    static bool served(const QString& selection)
    {
        return QTest::qWaitFor([&] {
            QProcess out;
            out.start("xclip", {"-selection", selection, "-o"});
            return out.waitForFinished(2000) && out.exitCode() == 0 && !out.readAllStandardOutput().isEmpty();
        }, 5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = clipboardPeersMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }
    void cleanup() { clips_.end(); }

    // The clipboard pastes with Ctrl+Shift+V, the primary selection with the middle button.
    void pastesWhatAnotherProgramCopied_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::newRow("clipboard") << "clipboard";
        QTest::newRow("primary selection") << "primary";
    }
    void pastesWhatAnotherProgramCopied()
    {
        QFETCH(QString, selection);
        Cat cat;
        QVERIFY(clips_.copy("pasted words", "UTF8_STRING", selection));
        QVERIFY(served(selection));
        paste(cat.view, selection);
        QTRY_COMPARE_WITH_TIMEOUT(cat.view.lineText(0), QStringLiteral("pasted words"), 5000);
    }

    // The paste is given up at the reader's time limit while the main thread runs on; the next
    // copy pastes as ever.
    void aSilentOwnerPastesNothing()
    {
        Cat cat;
        ClipOwner owner({"silent"});
        QVERIFY(owner.process);
        LongestTurn turns;
        paste(cat.view, "clipboard");
        QTRY_VERIFY_WITH_TIMEOUT(!owner.asks().isEmpty(), 5000);
        // Pastes are read one after another: the owner is asked again once the first is given
        // up, and what that one gave is handed over by then.
        paste(cat.view, "clipboard");
        QTRY_VERIFY_WITH_TIMEOUT(owner.asks().size() >= 2, int(X11SelectionReader::answerLimit.count()) + 5000);
        QCoreApplication::processEvents();
        QVERIFY2(turns.longest < 1000, qPrintable(QString("the main thread stood still %1 ms").arg(turns.longest)));
        QCOMPARE(cat.view.lineText(0), QString());

        QVERIFY(clips_.copy("after the silence"));
        QVERIFY(served("clipboard"));
        paste(cat.view, "clipboard");
        QTRY_COMPARE_WITH_TIMEOUT(cat.view.lineText(0), QStringLiteral("after the silence"), 5000);
    }

private:
    XClip clips_;
};

QTEST_MAIN(TestTerminalPaste)
#include "tst_terminalPaste.moc"
