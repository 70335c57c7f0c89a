#include "Island/DropSurface.h"
#include "Platform/GlobalInput.h"
#include "Sections/Tray/PocketView.h"
#include "Services/Activity.h"
#include "Services/Shelf.h"
#include "helpers/LongestTurn.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Another program drags a file onto the drop places on the real display, as seen from the
// drag watch and Qt together. The drop takes the files the watch read on its own connection and
// never asks the source again on the main thread, so a source that stops answering holds
// nothing up; one that never hands its list over gets its drop refused. A long list is taken
// whole, however its source hands it over, and one cut short gives no cut entry.
class TestDropSources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        QStandardPaths::setTestModeEnabled(true);
        // The drag watch follows drags from here on.
        GlobalInput::shared();
    }
    void cleanup() { Shelf::shared().clear(); }

    void aSilentSourceNeverHoldsTheMainThread_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("answered");
        QTest::addColumn<bool>("taken");
        for (const QString place : {"island", "pocket"}) {
            // Past two answers it has handed the watch its list of formats and its files.
            QTest::addRow("%s, the source answers", qPrintable(place)) << place << 1000 << true;
            QTest::addRow("%s, silent once the watch has read", qPrintable(place)) << place << 2 << true;
            QTest::addRow("%s, the list never handed over", qPrintable(place)) << place << 1 << false;
            QTest::addRow("%s, never a word", qPrintable(place)) << place << 0 << false;
        }
    }
    void aSilentSourceNeverHoldsTheMainThread()
    {
        QFETCH(QString, place);
        QFETCH(int, answered);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath("dropped.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("dropped");
        file.close();

        QList<QUrl> dropped;
        std::unique_ptr<QWidget> window;
        if (place == "island") {
            auto* surface = new DropSurface;
            surface->onDrop = [&](const QList<QUrl>& files, QPointF) {
                dropped = files;
                return !files.isEmpty();
            };
            window.reset(surface);
        } else {
            window = std::make_unique<PocketView>(Shelf::shared());
            window->setWindowFlag(Qt::FramelessWindowHint);
        }
        window->setGeometry(600, 300, 260, 176);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        LongestTurn turns;
        QProcess source;
        source.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/silentDrag",
                     {"730", "388", path, QString::number(answered)});
        QVERIFY(source.waitForStarted());
        QByteArray said;
        // The source holds the drag over the window for a second and a half, then drops.
        QTRY_VERIFY_WITH_TIMEOUT((said += source.readAll()).contains("finished"), 20000);
        source.kill();
        source.waitForFinished();
        // The island's goal is 50 ms, which bench/island-freeze holds it to; on a busy machine a
        // test's timer alone can be late by that much, so the bound here only tells a turn that
        // waited for the source (Qt waits 5 s) from one that did not, with half of that to spare.
        QVERIFY2(turns.longest < 2500, qPrintable(QString("the main thread stood still %1 ms").arg(turns.longest)));
        const QList<QUrl> landed = place == "island" ? dropped : Shelf::shared().items();
        QCOMPARE(landed, taken ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>());
        QVERIFY2(said.contains(taken ? "finished 1" : "finished 0"), said.constData());
    }

    void aLongListArrivesWhole_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<bool>("whole");
        QTest::newRow("5,000 files at once") << 5000 << 12 << QStringList() << true;
        QTest::newRow("1,000 long names at once") << 1000 << 200 << QStringList() << true;
        QTest::newRow("5,000 files in pieces") << 5000 << 12 << QStringList{"65536"} << true;
        QTest::newRow("1,000 long names in pieces") << 1000 << 200 << QStringList{"65536"} << true;
        // The source hangs after three pieces, each of which ends inside an entry.
        QTest::newRow("the source stops in pieces") << 1000 << 200 << QStringList{"65536", "3"} << false;
    }
    void aLongListArrivesWhole()
    {
        QFETCH(int, count);
        QFETCH(int, nameLength);
        QFETCH(QStringList, pieces);
        QFETCH(bool, whole);
        QTemporaryDir dir;
        QList<QUrl> files;
        QFile list(dir.filePath("list"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("/tmp/many/%1%2.txt").arg(i, 5, 10, QLatin1Char('0')).arg(QString(nameLength, 'n'));
            files.append(QUrl::fromLocalFile(path));
            list.write(path.toUtf8() + '\n');
        }
        list.close();

        QList<QUrl> dropped;
        DropSurface surface;
        surface.onDrop = [&](const QList<QUrl>& taken, QPointF) {
            dropped = taken;
            return !taken.isEmpty();
        };
        surface.setGeometry(600, 300, 260, 176);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        Activity::shared().dismissNotice();

        LongestTurn turns;
        QProcess source;
        source.start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/silentDrag",
                     QStringList{"730", "388", "list:" + list.fileName(), "1000"} + pieces);
        QVERIFY(source.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += source.readAll()).contains("finished"), 20000);
        QVERIFY2(said.contains("finished 1"), said.constData());
        // A list cut short is known as such once its source has kept silent too long.
        QTRY_VERIFY_WITH_TIMEOUT(!dropped.isEmpty(), 5000);
        source.kill();
        source.waitForFinished();
        QVERIFY2(turns.longest < 2500, qPrintable(QString("the main thread stood still %1 ms").arg(turns.longest)));
        if (whole) {
            QCOMPARE(dropped.size(), files.size());
            QCOMPARE(dropped, files);
            QVERIFY(!Activity::shared().notice());
        } else {
            QVERIFY(dropped.size() < files.size());
            QCOMPARE(dropped, files.first(dropped.size()));
            QVERIFY(Activity::shared().notice() && Activity::shared().notice()->warning);
        }
    }
};

QTEST_MAIN(TestDropSources)
#include "tst_dropSources.moc"
