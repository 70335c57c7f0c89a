#include "Platform/TerminalReader.h"

#include <QtTest>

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
        // Nothing left to take: the notifier rests, at the latest after a take that finds nothing,
        // as the reader may signal its last bytes after they were taken.
        QTRY_VERIFY(takeAndCheck(reader, taken) == taken && !readable(reader.readyFd(), 0));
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
    // stands in for the terminal, and the test is the writer: it fills the pipe before it makes
    // room in the reader's buffer, so the reader never finds the pipe empty and has no other
    // reason to stop. It keeps a quarter of the buffer free, which wakes a reader waiting for
    // room, and waits only on the reader's own reads, seen in what leaves the pipe: a busy
    // machine makes the test slower, never wrong.
    void drainStopsAWriterThatGoesOn()
    {
        int ends[2];
        QVERIFY(::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0);
        const auto cleanup = qScopeGuard([&] {
            ::close(ends[0]);
            ::close(ends[1]);
        });
        constexpr size_t capacity = TerminalReader::capacity;
        QCOMPARE(size_t(::fcntl(ends[1], F_SETPIPE_SZ, int(capacity))), capacity);
        constexpr size_t piece = capacity / 4;
        size_t written = 0;
        // Fills the pipe; returns how much the reader has read in all.
        const auto fill = [&] {
            written = writeSome(ends[1], written, SIZE_MAX);
            int inPipe = 0;
            ::ioctl(ends[0], FIONREAD, &inPipe);
            return written - size_t(inPipe);
        };
        // Keeps the pipe full until the reader has read `until` bytes in all; false if it stops
        // short.
        const auto readsUpTo = [&](size_t until) {
            QDeadlineTimer deadline(20000);
            while (fill() < until) {
                pollfd room{ends[1], POLLOUT, 0};
                if (::poll(&room, 1, int(deadline.remainingTime())) != 1)
                    return false;
            }
            return true;
        };

        TerminalReader reader;
        reader.start(ends[0]);
        QVERIFY(readsUpTo(capacity));
        reader.drain();
        size_t taken = 0;
        for (size_t read = fill(); read < 2 * capacity; read = fill()) {
            // As far as the pipe shows; the reader's own count may lag behind its last read.
            const size_t room = taken + capacity - read;
            if (room < piece) {
                QVERIFY(readable(reader.readyFd(), 20000));
                taken = takeAndCheck(reader, taken, piece - room);
                continue;
            }
            const size_t until = qMin(taken + capacity, 2 * capacity);
            QVERIFY2(readsUpTo(until), qPrintable(QString("stopped after %1 of %2 bytes").arg(fill()).arg(until)));
        }
        // A buffer's worth read since the drain, and the pipe full: the reader stops here.
        QDeadlineTimer deadline(20000);
        while (!reader.atEnd() && readable(reader.readyFd(), int(deadline.remainingTime())))
            taken = takeAndCheck(reader, taken);
        QVERIFY(reader.atEnd());
        QVERIFY2(taken <= 2 * capacity + piece, qPrintable(QString("read on to %1 bytes").arg(taken)));
    }
};

QTEST_GUILESS_MAIN(TestTerminalReader)
#include "tst_terminalReader.moc"
