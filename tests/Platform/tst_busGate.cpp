#include "Platform/Linux/BusGate.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// A bus daemon of the test's own; stopped, it takes connections and never answers, as an
// overloaded or stuck system bus does.
class Daemon {
public:
    Daemon()
    {
        process_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (process_.waitForReadyRead(10000))
            address_ = process_.readLine().trimmed();
    }
    ~Daemon()
    {
        resume();
        process_.kill();
        process_.waitForFinished();
    }
    QByteArray address() const { return address_; }
    void stop() { ::kill(pid_t(process_.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(process_.processId()), SIGCONT); }

private:
    QProcess process_;
    QByteArray address_;
};

} // namespace

// Whether a bus answers, asked on a socket of the gate's own, and the users of the bus kept
// waiting while it does not.
class TestBusGate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("answers");
        QTest::newRow("running daemon") << "running" << true;
        QTest::newRow("stopped daemon") << "stopped" << false;
        // Qt finds out at once that nobody is there, so nothing waits.
        QTest::newRow("nobody listens") << "nobody" << true;
        QTest::newRow("not a unix socket") << "tcp" << true;
    }
    void answers()
    {
        QFETCH(QString, kind);
        QFETCH(bool, answers);
        Daemon daemon;
        QVERIFY(!daemon.address().isEmpty());
        QByteArray address = daemon.address();
        if (kind == "stopped")
            daemon.stop();
        else if (kind == "nobody")
            address = "unix:path=" + QFile::encodeName(QDir::temp().filePath("no-bus-here-" + QString::number(getpid())));
        else if (kind == "tcp")
            address = "tcp:host=127.0.0.1,port=1";
        QCOMPARE(BusGate(address).answers(Clock::now() + std::chrono::milliseconds(300)), answers);
    }

    // While the bus is silent its users wait, the main thread going on meanwhile; once it answers
    // they run in the order they came, but for those whose owner has gone.
    void usersWaitForSilentBus()
    {
        Daemon daemon;
        QVERIFY(!daemon.address().isEmpty());
        daemon.stop();
        auto* gate = new BusGate(daemon.address());
        QStringList ran;
        QObject owner;
        auto gone = std::make_unique<QObject>();
        gate->whenOpen(&owner, [&] { ran << "before closing"; });
        gate->close();
        gate->whenOpen(&owner, [&] { ran << "first"; });
        gate->whenOpen(gone.get(), [&] { ran << "gone"; });
        gate->whenOpen(&owner, [&] { ran << "second"; });
        gone.reset();
        QCoreApplication::processEvents();
        QCOMPARE(ran, QStringList{"before closing"});
        QVERIFY(gate->closed());

        daemon.resume();
        QTRY_COMPARE_WITH_TIMEOUT(ran, (QStringList{"before closing", "first", "second"}), 20000);
        QVERIFY(!gate->closed());
        gate->whenOpen(&owner, [&] { ran << "open"; });
        QCOMPARE(ran.last(), "open");
        // The asking thread may still hold the gate as it ends: gates live as long as the process.
    }
};

QTEST_GUILESS_MAIN(TestBusGate)
#include "tst_busGate.moc"
