#include "Platform/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyReachesTheFirst()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("quillmere");
        SingleInstance first(folder);
        QVERIFY(first.listen());
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        // The second copy blocks while it waits for the answer, so it asks from another thread.
        auto answer = QtConcurrent::run([folder] { return SingleInstance(folder).askRunningToReopen(); });
        QTRY_VERIFY(answer.isFinished());
        QVERIFY(answer.result());
        QCOMPARE(reopened.count(), 1);
    }

    void otherRequestsAreRefused()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.filePath("q"));
        QVERIFY(first.listen());
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        QLocalSocket socket;
        socket.connectToServer(dir.filePath("q/reopen"));
        QVERIFY(socket.waitForConnected(1000));
        socket.write("quit!!!\n");
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(reopened.count(), 0);
    }

    void leftoverSocketIsTakenOver()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("q");
        {
            SingleInstance dead(folder);
            QVERIFY(dead.listen());
        }
        QFile leftover(folder + "/reopen");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        SingleInstance next(folder);
        QVERIFY(!next.askRunningToReopen());
        QVERIFY(next.listen());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleInstance.moc"
