#include "Platform/SingleInstance.h"
#include "fakes/VirtualTime.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A launch of tests/helpers/singleInstance, which claims the running copy as the program does,
// under its own runtime folder, with the program's patience unless one is given.
std::unique_ptr<QProcess> launch(const QString& runtime, const QStringList& patience = {})
{
    auto process = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    process->setProcessEnvironment(env);
    process->start(qEnvironmentVariable("QUILLMERE_BUILD") + "/tests/singleInstance", patience);
    return process;
}

QStringList lines(QProcess& process)
{
    return QString::fromLatin1(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Waits for the running copy to say it is first; false when it says something else or nothing.
bool becameFirst(QProcess& process)
{
    QElapsedTimer waited;
    waited.start();
    while (!process.canReadLine() && waited.elapsed() < 10000)
        process.waitForReadyRead(50);
    return process.readLine().trimmed() == "first";
}

// A client that connects and says nothing; its descriptor.
int silentClient(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray local = QFile::encodeName(path);
    std::memcpy(address.sun_path, local.constData(), local.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Whether the other end has hung up on `socket`.
bool hungUp(int socket)
{
    char byte = 0;
    return ::recv(socket, &byte, 1, MSG_DONTWAIT) == 0;
}

int openDescriptors() { return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size()); }

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyReachesTheFirst()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("quillmere");
        SingleInstance first(folder);
        QCOMPARE(first.claim(), SingleInstance::Claim::first);
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        // The second copy blocks while it waits for the answer, so it asks from another thread.
        auto answer = QtConcurrent::run([folder] { return SingleInstance(folder).claim(); });
        QTRY_VERIFY(answer.isFinished());
        QCOMPARE(answer.result(), SingleInstance::Claim::reopened);
        QCOMPARE(reopened.count(), 1);
    }

    void otherRequestsAreRefused()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.filePath("q"));
        QCOMPARE(first.claim(), SingleInstance::Claim::first);
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        QLocalSocket socket;
        socket.connectToServer(dir.filePath("q/reopen"));
        QVERIFY(socket.waitForConnected(1000));
        socket.write("quit!!!\n");
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(reopened.count(), 0);
    }

    // Clients of the same user that connect and say nothing are hung up on after a short while;
    // a crowd of them holds a bounded number of the program's descriptors, and a launch still
    // gets through.
    void silentCallersAreDropped()
    {
        VirtualTime time;
        QTemporaryDir dir;
        const QString folder = dir.filePath("q");
        SingleInstance first(folder);
        QCOMPARE(first.claim(), SingleInstance::Claim::first);
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        const int before = openDescriptors();
        std::vector<int> silent;
        for (int i = 0; i < 40; ++i)
            silent.push_back(silentClient(folder + "/reopen"));
        QVERIFY(std::find(silent.begin(), silent.end(), -1) == silent.end());
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        // The clients' own 40, and the newest 32 the running copy holds: the oldest 8 are gone.
        QCOMPARE(openDescriptors() - before, 40 + 32);
        QVERIFY(std::all_of(silent.begin(), silent.begin() + 8, hungUp));
        QVERIFY(std::none_of(silent.begin() + 8, silent.end(), hungUp));
        // A launch gets in at once, however many wait.
        auto answer = QtConcurrent::run([folder] { return SingleInstance(folder).claim(); });
        QTRY_VERIFY(answer.isFinished());
        QCOMPARE(answer.result(), SingleInstance::Claim::reopened);
        QCOMPARE(reopened.count(), 1);
        time.advance(1.9);
        QVERIFY(!hungUp(silent.back()));
        time.advance(0.1);
        QVERIFY(std::all_of(silent.begin(), silent.end(), hungUp));
        for (const int socket : silent)
            ::close(socket);
        QCOMPARE(openDescriptors(), before);
    }

    // Out of descriptors, the listener rests for half a second instead of waking the program again
    // at once for the caller it cannot take; then it takes it.
    void listenerRestsWhenOutOfDescriptors()
    {
        VirtualTime time;
        QTemporaryDir dir;
        SingleInstance first(dir.filePath("q"));
        QCOMPARE(first.claim(), SingleInstance::Claim::first);
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        const int client = silentClient(dir.filePath("q/reopen"));
        QVERIFY(client >= 0);
        QCOMPARE(::send(client, "reopen\n", 7, MSG_NOSIGNAL), 7);
        rlimit before{};
        ::getrlimit(RLIMIT_NOFILE, &before);
        // Every descriptor below the lowest free one is taken: none is left.
        const int lowestFree = ::dup(client);
        ::close(lowestFree);
        rlimit none = before;
        none.rlim_cur = rlim_t(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &none);
        QCoreApplication::processEvents();
        ::setrlimit(RLIMIT_NOFILE, &before);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(reopened.count(), 0);
        time.advance(0.5);
        QTRY_COMPARE(reopened.count(), 1);
        ::close(client);
    }

    void leftoverSocketIsTakenOver()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("q");
        {
            SingleInstance dead(folder);
            QCOMPARE(dead.claim(), SingleInstance::Claim::first);
        }
        QFile leftover(folder + "/reopen");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        SingleInstance next(folder);
        QCOMPARE(next.claim(), SingleInstance::Claim::first);
    }

    // Whoever listens on the socket is alive, so the socket stays theirs even to the lock's holder.
    void liveListenerIsNotTakenOver()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("q");
        QVERIFY(QDir().mkpath(folder));
        QLocalServer other;
        QVERIFY(other.listen(folder + "/reopen"));
        SingleInstance next(folder);
        QCOMPARE(next.claim(std::chrono::milliseconds(300)), SingleInstance::Claim::unanswered);
    }

    // A program the running copy starts does not keep the lock once the copy has ended.
    void childrenDoNotKeepTheLock()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("q");
        QProcess child;
        {
            SingleInstance ended(folder);
            QCOMPARE(ended.claim(), SingleInstance::Claim::first);
            child.start("sleep", {"30"});
            QVERIFY(child.waitForStarted());
        }
        SingleInstance next(folder);
        QCOMPARE(next.claim(std::chrono::milliseconds(300)), SingleInstance::Claim::first);
        child.kill();
        child.waitForFinished();
    }

    // Launched together over a socket left by a copy that was killed, exactly one copy stays and
    // every other launch reaches it.
    void simultaneousLaunchesLeaveOne()
    {
        QTemporaryDir runtime;
        for (int round = 0; round < 20; ++round) {
            std::vector<std::unique_ptr<QProcess>> launches;
            for (int i = 0; i < 10; ++i)
                launches.push_back(launch(runtime.path()));
            const auto finished = [&] {
                return std::count_if(launches.begin(), launches.end(),
                                     [](const auto& p) { return p->state() == QProcess::NotRunning; });
            };
            QTRY_COMPARE_WITH_TIMEOUT(finished(), 9, 15000);
            QProcess* first = nullptr;
            for (const auto& process : launches) {
                if (process->state() != QProcess::NotRunning) {
                    first = process.get();
                    continue;
                }
                QCOMPARE(process->exitCode(), 0);
                QCOMPARE(lines(*process), QStringList{"reopened"});
            }
            QStringList heard;
            QTRY_COMPARE_WITH_TIMEOUT((heard += lines(*first), heard.count("reopen")), 9, 5000);
            QCOMPARE(heard.value(0), "first");
            // Killed outright, it leaves its socket behind for the next round.
            first->kill();
            QVERIFY(first->waitForFinished());
        }
    }

    // A copy that is stopped keeps its place: a new launch gives up within its patience instead
    // of starting a second copy, and once the first runs again it is reached as before.
    void stoppedCopyIsNotReplaced()
    {
        QTemporaryDir runtime;
        const auto first = launch(runtime.path());
        QVERIFY(becameFirst(*first));
        ::kill(pid_t(first->processId()), SIGSTOP);
        QElapsedTimer waited;
        waited.start();
        const auto second = launch(runtime.path(), {"500"});
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 1);
        QVERIFY(waited.elapsed() < 5000);
        QCOMPARE(lines(*second), QStringList());

        ::kill(pid_t(first->processId()), SIGCONT);
        const auto third = launch(runtime.path());
        QVERIFY(third->waitForFinished(10000));
        QCOMPARE(third->exitCode(), 0);
        QCOMPARE(lines(*third), QStringList{"reopened"});
        first->kill();
        QVERIFY(first->waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleInstance.moc"
