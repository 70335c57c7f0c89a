#include "Platform/Linux/KdeConnectShare.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using Device = ShareService::Device;

namespace {

// The names of this process's threads.
QStringList threadNames()
{
    QStringList names;
    for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(thread));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}

} // namespace

class TestShareService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseDevices_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QList<Device>>("devices");
        QTest::newRow("none") << QByteArray() << QList<Device>{};
        QTest::newRow("two, names with spaces")
            << QByteArray("a1b2 Pixel 7 Pro\nc3 Tab\n") << QList<Device>{{"a1b2", "Pixel 7 Pro"}, {"c3", "Tab"}};
        QTest::newRow("no trailing newline, CR line ends") << QByteArray("a1 Phone\r\nb2 Tab") << QList<Device>{{"a1", "Phone"}, {"b2", "Tab"}};
        QTest::newRow("an id alone or a blank line is skipped")
            << QByteArray("lonely\n\n   \nb2 Tab\n") << QList<Device>{{"b2", "Tab"}};
        QTest::newRow("a message instead of a list") << QByteArray("0 devices found\n") << QList<Device>{{"0", "devices found"}};
    }
    void parseDevices()
    {
        QFETCH(QByteArray, listing);
        QFETCH(QList<Device>, devices);
        QCOMPARE(ShareService::parseDevices(listing), devices);
    }

    // The real client is asked for the reachable devices and given one file per call, each
    // as its own argument, never through a shell.
    void talksToTheClientWithArgumentVectors()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("calls.log");
        const QString program = dir.filePath("kdeconnect-cli");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Each call's line is written at once: calls run side by side, and lines written a
        // piece at a time were interleaved on a busy machine.
        script.write(QStringLiteral("#!/bin/sh\nline=\nfor a in \"$@\"; do line=\"$line[$a]\"; done\nprintf '%s\\n' \"$line\" >> '%1'\n"
                                    "[ \"$1\" = --list-available ] && printf 'dev1 My Phone\\n'\nexit 0\n")
                         .arg(log)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        KdeConnectShare share(program);
        QVERIFY(!share.available());
        QSignalSpy changed(&share, &ShareService::changed);
        share.refresh();
        QVERIFY(changed.wait(5000));
        QCOMPARE(share.devices(), (QList<Device>{{"dev1", "My Phone"}}));

        const QString odd = dir.filePath("a b; $(touch x).txt");
        share.send("dev1", {QUrl::fromLocalFile(odd), QUrl("https://example.org/x"), QUrl::fromLocalFile("/tmp/c.png")});
        const auto lines = [&] {
            QFile in(log);
            return in.open(QIODevice::ReadOnly) ? in.readAll().count('\n') : 0;
        };
        QTRY_COMPARE_WITH_TIMEOUT(lines(), 3, 5000);
        QFile in(log);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QStringList calls = QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(calls.takeFirst(), QString("[--list-available][--id-name-only]"));
        calls.sort();
        QStringList expected{QString("[--device][dev1][--share][%1]").arg(odd), "[--device][dev1][--share][/tmp/c.png]"};
        expected.sort();
        QCOMPARE(calls, expected);
        QVERIFY(!QFile::exists(dir.filePath("x")));
    }

    // Without the client nothing is ever reachable and nothing is started, on the queue the
    // clients run on either.
    void withoutTheClientNothingIsReachable()
    {
        QThreadPool queue;
        queue.setObjectName(QStringLiteral("share.probe"));
        // A thread that ran anything there stays, under the queue's name.
        queue.setExpiryTimeout(-1);
        KdeConnectShare share({}, &queue);
        QSignalSpy changed(&share, &ShareService::changed);
        share.refresh();
        share.send("dev1", {QUrl::fromLocalFile("/tmp/a")});
        QVERIFY(QTest::qWaitFor([&] { return queue.activeThreadCount() == 0; }));
        QVERIFY(!threadNames().contains(QStringLiteral("share.probe")));
        // Nothing was started, so nothing can answer later.
        QVERIFY(share.findChildren<QProcess*>().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!share.available());
        QCOMPARE(changed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestShareService)
#include "tst_shareService.moc"
