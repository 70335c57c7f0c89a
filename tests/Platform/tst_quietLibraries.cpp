/*
 * Runs library calls that are bound to fail while stderr goes to a temporary file, then requires
 * both the proper failure answer and an empty file. A private bus daemon is started before the
 * tests, and both bus addresses in the environment point at it, so the machine's own services
 * cannot answer. Each test makes its StderrCatch just before the calls it listens to and reads it
 * once their answers are in, because reading ends the catch.
 */
#include "Platform/Linux/EdsCalendarStore.h"
#include "Platform/Linux/Module.h"
#include "Platform/Linux/ModuleEntries.h"
#include "Platform/Locator.h"
#include "Platform/PdfPages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the process says on stderr while it lives, whoever says it: Qt's messages (which the test
// library would otherwise take into its log), GLib or a library writing there itself.
class StderrCatch {
public:
    StderrCatch() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO))
    {
        // Flushed before the switch, so that text still buffered goes to the real stderr and is
        // not counted as caught.
        std::fflush(stderr);
        dup2(fileno(file_), STDERR_FILENO);
        // Writing through the C stream sends Qt's messages to descriptor 2, and so into the same
        // file as the output of other libraries.
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
        });
    }
    // Puts stderr back even when a failed check returns from the test early.
    ~StderrCatch() { text(); }
    // The first call ends the catch and restores stderr; later calls return the same bytes.
    QByteArray text()
    {
        if (saved_ >= 0) {
            qInstallMessageHandler(previous_);
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
            // The descriptor made by dup2 shares its file position with file_, which therefore
            // stands at the end of what was written; without the rewind nothing would be read.
            std::rewind(file_);
            char buffer[4096];
            for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
                caught_.append(buffer, qsizetype(read));
            std::fclose(file_);
        }
        return caught_;
    }

private:
    FILE* file_;
    // The real stderr while the catch lasts, -1 once it is over.
    int saved_;
    QtMessageHandler previous_ = nullptr;
    QByteArray caught_;
};

} // namespace

// Libraries the program uses say nothing on stderr in ordinary use: a damaged document, a
// desktop without a location service, a session without a calendar registry. The buses here
// are one of the test's own that starts no service.
class TestQuietLibraries : public QObject {
    Q_OBJECT
private:
    QTemporaryDir scratch_;
    QProcess bus_;

private Q_SLOTS:
    void initTestCase()
    {
        // The configuration names no service directory, so the bus has nothing to start when a
        // name is asked for.
        QFile config(scratch_.filePath("bus.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:tmpdir=/tmp</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                     "<allow own=\"*\"/></policy>\n"
                     "</busconfig>\n");
        config.close();
        // The daemon picks its socket's name under /tmp itself, so the address is known only from
        // the line it prints. Without forking it stays this object's child, which cleanupTestCase
        // can terminate.
        bus_.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
        QVERIFY(bus_.waitForStarted());
        QTRY_VERIFY(bus_.canReadLine());
        const QByteArray address = bus_.readLine().trimmed();
        // Set before any test connects, since a bus library reads the address when it makes its
        // connection.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    }
    void cleanupTestCase()
    {
        bus_.terminate();
        bus_.waitForFinished();
    }

    void damagedPdf_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a PDF") << QByteArray("hello\n");
        QTest::newRow("cut short") << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog");
    }
    void damagedPdf()
    {
        QFETCH(QByteArray, content);
        QFile file(scratch_.filePath("document.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        StderrCatch caught;
        QVERIFY(PdfPages::firstPage(file.fileName(), 64).isNull());
        QCOMPARE(caught.text(), QByteArray());
    }

    void noLocationService()
    {
        const auto find = Module::find<ModuleEntry::FindPosition>("location", "quillmereFindPosition");
        QVERIFY(find);
        StderrCatch caught;
        QList<std::optional<Locator::Position>> answers;
        find([&](std::optional<Locator::Position> position) { answers << position; });
        QTRY_COMPARE(answers.size(), 1);
        // Asked again after a failure: the second request must get an answer of its own, also
        // empty and also silent.
        find([&](std::optional<Locator::Position> position) { answers << position; });
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(answers, (QList<std::optional<Locator::Position>>{std::nullopt, std::nullopt}));
        QCOMPARE(caught.text(), QByteArray());
    }

    // The Calendar section asks for access instead of showing an empty calendar.
    void noCalendarRegistry()
    {
        StderrCatch caught;
        std::optional<bool> opened;
        {
            // The store is destroyed at the end of this block, before the text is read, so
            // anything said while it closes counts too.
            EdsCalendarStore store(3000);
            store.open([&](bool answer) { opened = answer; });
            QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), 10000);
        }
        // An empty optional would mean no answer came; false is a definite refusal.
        QCOMPARE(opened, std::optional(false));
        QCOMPARE(caught.text(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestQuietLibraries)
#include "tst_quietLibraries.moc"
