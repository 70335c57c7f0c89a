#include "Platform/TerminalReader.h"

#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// The reader on a real pseudo-terminal that the test writes into from the other side.
class TestTerminalReader : public QObject {
    Q_OBJECT
private:
    // What the kernel holds between the two sides on top of the reader's buffer.
    static constexpr size_t kernelSlack = 256 * 1024;

    struct Terminal {
        int master = -1;
        int slave = -1;
        Terminal()
        {
            termios raw;
            ::cfmakeraw(&raw);
            if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
                qFatal("no pseudo-terminal");
            for (const int fd : {master, slave})
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        ~Terminal()
        {
            closeSlave();
            ::close(master);
        }
        void closeSlave()
        {
            if (slave >= 0)
                ::close(slave);
            slave = -1;
        }
    };

    // A byte stream in which a piece lost, repeated or moved shows: its period divides no size
    // the kernel or the reader works in.
    static char expected(size_t at) { return char(at % 251); }

    // Writes the stream from `at` up to `end`, or until the terminal has taken nothing for
    // `patienceMs`; returns the new position.
    static size_t writeSome(int fd, size_t at, size_t end, int patienceMs = 0)
    {
        char chunk[16 * 1024];
        while (at < end) {
            const size_t size = qMin(sizeof chunk, end - at);
            for (size_t i = 0; i < size; ++i)
                chunk[i] = expected(at + i);
            const ssize_t written = ::write(fd, chunk, size);
            if (written > 0) {
                at += size_t(written);
                continue;
            }
            pollfd room{fd, POLLOUT, 0};
            if (::poll(&room, 1, patienceMs) != 1)
                break;
        }
        return at;
    }

    static bool readable(int fd, int timeoutMs)
    {
        pollfd one{fd, POLLIN, 0};
        return ::poll(&one, 1, timeoutMs) == 1;
    }

    // Takes what the reader has, up to `most`, checking it against the stream; returns the new
    // position.
    static size_t takeAndCheck(TerminalReader& reader, size_t at, size_t most = SIZE_MAX)
    {
        char buffer[10000];
        while (const size_t got = reader.take(buffer, qMin(sizeof buffer, most))) {
            most -= got;
            for (size_t i = 0; i < got; ++i) {
                if (buffer[i] != expected(at + i))
                    qFatal("byte %zu is out of order", at + i);
            }
            at += got;
        }
        return at;
    }

private Q_SLOTS:
    void deliversEveryByteInOrder()
    {
        Terminal terminal;
        TerminalReader reader;
        QVERIFY(reader.valid());
        reader.start(terminal.master);
        QVERIFY(!readable(reader.readyFd(), 0));
        const size_t total = 3 * TerminalReader::capacity + 12345;
        size_t written = 0;
        size_t taken = 0;
        QElapsedTimer clock;
        clock.start();
        while (taken < total && clock.elapsed() < 20000) {
            written = writeSome(terminal.slave, written, total);
            if (readable(reader.readyFd(), 100))
                taken = takeAndCheck(reader, taken);
        }
        QCOMPARE(taken, total);
        // Nothing left to take: the notifier rests.
        QVERIFY(!readable(reader.readyFd(), 0));
        QVERIFY(!reader.atEnd());
    }

    void stopsReadingWhileFull()
    {
        Terminal terminal;
        TerminalReader reader;
        reader.start(terminal.master);
        // Nothing is taken: the writer is held up once the buffer and the kernel's are full.
        const size_t written = writeSome(terminal.slave, 0, 8 * TerminalReader::capacity, 1000);
        QVERIFY2(written >= TerminalReader::capacity, qPrintable(QString::number(written)));
        QVERIFY2(written <= TerminalReader::capacity + kernelSlack, qPrintable(QString::number(written)));
        // A reader waiting for room stops at once, and what it read can still be taken.
        reader.stop();
        QCOMPARE(takeAndCheck(reader, 0), TerminalReader::capacity);
    }

    // The end comes after the last byte: when every holder of the other side has closed it, or
    // when the child has ended and the reader takes what it left.
    void endComesAfterTheLastByte_data()
    {
        QTest::addColumn<bool>("childEnded");
        QTest::newRow("other side closed") << false;
        QTest::newRow("child ended") << true;
    }
    void endComesAfterTheLastByte()
    {
        QFETCH(bool, childEnded);
        Terminal terminal;
        TerminalReader reader;
        reader.start(terminal.master);
        const size_t total = 100000;
        QCOMPARE(writeSome(terminal.slave, 0, total, 5000), total);
        if (childEnded)
            reader.drain();
        else
            terminal.closeSlave();
        size_t taken = 0;
        while (!reader.atEnd() && readable(reader.readyFd(), 5000))
            taken = takeAndCheck(reader, taken);
        QCOMPARE(taken, total);
        QVERIFY(reader.atEnd());
        // The end stays in sight for whoever waits on it.
        QVERIFY(readable(reader.readyFd(), 0));
    }

    // Something the child started may hold the terminal and go on writing: the reader stops all
    // the same, a buffer's worth after the child's end. A pipe as large as the reader's buffer
    // stands in for the terminal, and the test takes a quarter of the buffer at a time, each
    // time waiting until the reader and the writer have filled the buffer and the pipe again:
    // the reader never finds the pipe empty.
    void drainStopsAWriterThatGoesOn()
    {
        int ends[2];
        QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
        const size_t pipeSize = size_t(::fcntl(ends[1], F_SETPIPE_SZ, int(TerminalReader::capacity)));
        QCOMPARE(pipeSize, TerminalReader::capacity);
        constexpr size_t piece = TerminalReader::capacity / 4;
        std::atomic<bool> writing = true;
        std::atomic<bool> done = false;
        std::atomic<size_t> written = 0;
        constexpr size_t write = 4096;
        std::thread writer([&] {
            char chunk[write];
            while (writing) {
                for (size_t i = 0; i < sizeof chunk; ++i)
                    chunk[i] = expected(written + i);
                written += size_t(qMax<ssize_t>(0, ::write(ends[1], chunk, sizeof chunk)));
            }
            done = true;
        });
        const auto cleanup = qScopeGuard([&] {
            // The writer, held up in a write, sees the end once the pipe is emptied.
            writing = false;
            char sink[4096];
            while (!done) {
                if (::read(ends[0], sink, sizeof sink) <= 0)
                    QThread::yieldCurrentThread();
            }
            writer.join();
            ::close(ends[0]);
            ::close(ends[1]);
        });
        const auto writtenReaches = [&](size_t size, int patienceMs) {
            QDeadlineTimer deadline(patienceMs);
            while (written < size && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            return written >= size;
        };

        // What is written and not taken fills the reader's buffer and the pipe, all but less
        // than a write.
        const auto bothFull = [&](size_t taken, int patienceMs) {
            return writtenReaches(taken + TerminalReader::capacity + pipeSize - write + 1, patienceMs);
        };

        TerminalReader reader;
        reader.start(ends[0]);
        QVERIFY(bothFull(0, 5000));
        reader.drain();
        size_t taken = 0;
        // Once the reader has stopped, the two never fill again and the wait runs out: that wait
        // ends the loop, so it is long enough for a reader on a busy machine to fill its buffer.
        while (taken < 4 * TerminalReader::capacity) {
            taken = takeAndCheck(reader, taken, piece);
            if (!bothFull(taken, 5000))
                break;
        }
        taken = takeAndCheck(reader, taken);
        QVERIFY(reader.atEnd());
        QVERIFY2(taken >= 2 * TerminalReader::capacity && taken <= 2 * TerminalReader::capacity + piece,
            qPrintable(QString::number(taken)));
    }
};

QTEST_GUILESS_MAIN(TestTerminalReader)
#include "tst_terminalReader.moc"
