/*
 * Checks how token usage is read from Claude Code and Codex logs, from single strings up to the
 * service that publishes the day's counts. The early tests feed tables of text to the time, JSON,
 * UTF-8 and search functions. The middle ones write log files into a temporary home and compare a
 * ledger's tokens, sessions and ten-minute slots, often asking one ledger again after the files
 * change. The last ones drive the service itself on virtual time: scan, wait for the scans, then
 * process events before reading the counts. Most expectations are small sums that can be worked
 * out from the lines written just above them.
 */
#include "Platform/LogFiles.h"
#include "Services/InternetTime.h"
#include "Services/LogLine.h"
#include "Services/Usage.h"
#include "Services/UsageLedger.h"
#include "fakes/VirtualTime.h"

#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LogFixtures.h"

using namespace LogFixtures;


// Qt Test runs the private slots in the order they are declared, and a slot whose name ends in
// _data supplies the rows for the slot named before that suffix. A new test needs no registration,
// but a table and its test must keep matching names and column types.
class TestUsage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row, so the Berlin zone set by slotsOnClockChange does
    // not reach the tests after it. The slot numbers expected elsewhere rely on UTC: 09:00Z is
    // slot 54 because 9 hours hold 54 slots of ten minutes.
    void init() { setZone("UTC"); }

    // The fraction column is a demand, not a hint: the same instant is accepted with a fraction or
    // without one depending on what the caller asks for, and refused in the other form.
    void internetTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fraction");
        // As a time, -1 would be the last millisecond before 1970. No row expects that instant, so
        // the value is free to mean a refusal.
        QTest::addColumn<qint64>("msecs"); // -1: not read
        const qint64 base = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("fraction") << "2025-03-14T09:26:53.589Z" << true << base + 589;
        // A fraction is read as a decimal part, not as a number of milliseconds: .5 is 500 ms, not
        // 5.
        QTest::newRow("one digit") << "2025-03-14T09:26:53.5Z" << true << base + 500;
        // The written hour is one ahead of UTC, so 10:26:53 at +01:00 is the same instant as base.
        QTest::newRow("offset") << "2025-03-14T10:26:53.000+01:00" << true << base;
        QTest::newRow("negative offset") << "2025-03-14T08:26:53Z" << false << base - 3600000;
        QTest::newRow("fraction required") << "2025-03-14T09:26:53Z" << true << qint64(-1);
        QTest::newRow("fraction forbidden") << "2025-03-14T09:26:53.589Z" << false << qint64(-1);
        QTest::newRow("plain") << "2025-03-14T09:26:53Z" << false << base;
        QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << false
                                  << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        // 2025 is not a leap year. The date has to be refused rather than rolled over to 1 March,
        // which would move the line to another day.
        QTest::newRow("no leap day") << "2025-02-29T00:00:00Z" << false << qint64(-1);
        QTest::newRow("hour 24") << "2025-03-14T24:00:00Z" << false << qint64(-1);
        QTest::newRow("no zone") << "2025-03-14T09:26:53" << false << qint64(-1);
        QTest::newRow("lower t") << "2025-03-14t09:26:53Z" << false << qint64(-1);
        QTest::newRow("trailing") << "2025-03-14T09:26:53Zx" << false << qint64(-1);
        QTest::newRow("cut short") << "2025-03-14T09:2" << false << qint64(-1);
        QTest::newRow("empty fraction") << "2025-03-14T09:26:53.Z" << true << qint64(-1);
    }
    void internetTime()
    {
        QFETCH(QString, text);
        QFETCH(bool, fraction);
        QFETCH(qint64, msecs);
        // The string_view below owns nothing, so the encoded bytes need a named variable that
        // outlives the call. The other table tests get the same from their fetched QByteArray.
        const QByteArray bytes = text.toUtf8();
        const auto read = InternetTime::read(std::string_view(bytes.constData(), size_t(bytes.size())),
            fraction ? InternetTime::Fraction::required : InternetTime::Fraction::forbidden);
        QCOMPARE(read.value_or(-1), msecs);
    }

    // Separates a line with a usage object that adds nothing (0) from a line that gives no usage
    // at all (-1). Tokens are input plus output, so the first row is 1200 + 300 = 1500.
    void claudeLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("tokens"); // -1: the line gives nothing
        QTest::newRow("usage") << QByteArray(R"({"message":{"usage":{"input_tokens":1200,"output_tokens":300}}})") << qint64(1500);
        // Cache counts are left out of the tokens, but the usage object is there, so the result is
        // 0 and not -1.
        QTest::newRow("cache only") << QByteArray(R"({"message":{"usage":{"cache_creation_input_tokens":7}}})") << qint64(0);
        QTest::newRow("not integers") << QByteArray(R"({"message":{"usage":{"input_tokens":1.5,"output_tokens":"3"}}})") << qint64(0);
        // A number written with an exponent does not pass as an integer even when its value is
        // whole: 1e3 adds nothing and the 2 output tokens remain.
        QTest::newRow("exponent") << QByteArray(R"({"message":{"usage":{"input_tokens":1e3,"output_tokens":2}}})") << qint64(2);
        QTest::newRow("usage not an object") << QByteArray(R"({"message":{"usage":[1]}})") << qint64(-1);
        QTest::newRow("usage at the top") << QByteArray(R"({"usage":{"input_tokens":5}})") << qint64(-1);
        QTest::newRow("cut short") << QByteArray(R"({"message":{"usage":{"input_tokens":1200,"output_tokens":3)") << qint64(-1);
        // The object before the stray x is complete and would give 1. The whole line has to be
        // valid JSON before its numbers are used.
        QTest::newRow("trailing garbage") << QByteArray(R"({"message":{"usage":{"input_tokens":1}}} x)") << qint64(-1);
        // An ordinary literal rather than a raw one, so \t becomes a real tab inside the JSON
        // string, which JSON forbids unless escaped. Were the tab let through, the empty usage
        // object would give 0, which keeps the two outcomes apart.
        QTest::newRow("control character in a string") << QByteArray("{\"a\":\"x\ty\",\"message\":{\"usage\":{}}}") << qint64(-1);
        QTest::newRow("bad escape") << QByteArray(badEscapeLine) << qint64(-1);
        QTest::newRow("not an object") << QByteArray(R"([{"message":{"usage":{}}}])") << qint64(-1);
        QTest::newRow("escapes and nesting") << QByteArray(escapedLine)
                                             << qint64(10);
        // None of the 2000 brackets is closed, so the line is invalid at whatever depth the parser
        // stops. It must come back with no value rather than run out of stack.
        QTest::newRow("deep nesting") << QByteArray(2000, '[') << qint64(-1);
        QTest::newRow("long text with escapes") << longTextLine(QByteArray(40, 'x') + escapes + QByteArray(30, 'y')) << qint64(3);
        // The 40 plain bytes put the tab well inside the string, where a check of the first bytes
        // alone, or a scan that skips over blocks, would miss it.
        QTest::newRow("control character deep in a long text") << longTextLine(QByteArray(40, 'x') + '\t' + QByteArray(20, 'x')) << qint64(-1);
        // The text alone is 60 bytes, so the first 50 bytes of the line end before its closing
        // quote. The search for that quote has to stop at the end of the input.
        QTest::newRow("long text never closed") << longTextLine(QByteArray(60, 'x')).left(50) << qint64(-1);
    }
    void claudeLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, tokens);
        const auto found = LogLine::claude(std::string_view(line.constData(), size_t(line.size())));
        QCOMPARE(found ? found->tokens : -1, tokens);
    }

    // Here the usage object may sit at different depths, unlike in the Claude lines, and what
    // comes back is the total alone.
    void codexLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("tokens");
        QTest::newRow("nested") << QByteArray(R"({"payload":{"info":{"total_token_usage":{"input_tokens":800,"output_tokens":200}}}})") << qint64(1000);
        // The deeper object comes first in the text and would give 1. Depth decides, not order, so
        // the 7 at the top level is taken.
        QTest::newRow("shallowest wins") << QByteArray(R"({"a":{"b":{"total_token_usage":{"input_tokens":1}}},"total_token_usage":{"input_tokens":7}})") << qint64(7);
        QTest::newRow("not through arrays") << QByteArray(R"({"a":[{"total_token_usage":{"input_tokens":1}}]})") << qint64(-1);
        QTest::newRow("not an object") << QByteArray(R"({"total_token_usage":5})") << qint64(-1);
        // One closing brace is missing at the end. The inner object is complete, but the line as a
        // whole is not, so its 1 is not used.
        QTest::newRow("broken") << QByteArray(R"({"total_token_usage":{"input_tokens":1})") << qint64(-1);
    }
    void codexLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, tokens);
        QCOMPARE(LogLine::codex(std::string_view(line.constData(), size_t(line.size()))).value_or(-1), tokens);
    }

    // Covers the ways a sequence can be wrong: cut off, longer than needed, a surrogate, beyond
    // U+10FFFF, or a byte that cannot start one. Several cases stand behind a run of ASCII, so
    // that a fast path for plain text must still notice what follows it.
    void utf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("plain text, long enough for words") << true;
        QTest::newRow("cyrillic and emoji") << QString::fromUtf8("ток\xF0\x9F\x98\x80енов").toUtf8() << true;
        QTest::newRow("cut sequence") << QByteArray("ab\xD0") << false;
        // Two bytes spelling a slash, which fits in one. UTF-8 allows the shortest form alone, so
        // this is refused although the bit pattern looks well formed.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        // This would be U+110000, one past the last code point. The row named "last code point"
        // holds U+10FFFF, so the two pin the limit from both sides.
        QTest::newRow("past the range") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("stray continuation") << QByteArray("abcdefgh\x80") << false;
        QTest::newRow("three bytes") << QByteArray("a \xE2\x80\x94 b") << true;
        QTest::newRow("three bytes, overlong") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("three bytes, cut") << QByteArray("ab\xE2\x80") << false;
        QTest::newRow("four bytes, overlong") << QByteArray("\xF0\x8F\xBF\xBF") << false;
        QTest::newRow("last code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("no such lead byte") << QByteArray("\xF5\x80\x80\x80") << false;
        QTest::newRow("long mixed text") << QString("ёжик — ok, ").repeated(20).toUtf8() << true;
        // The bad byte has 70 good bytes before it and 30 after, so it is neither in the opening
        // bytes nor in the tail.
        QTest::newRow("bad byte after a long run") << QByteArray(70, 'a') + "\xFF" + QByteArray(30, 'a') << false;
        QTest::newRow("cut sequence after a long run") << QByteArray(100, 'a') + "\xD0" << false;
    }
    void utf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(LogLine::validUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))), valid);
    }

    // The table holds no expected positions, because the test compares with the standard search.
    // The rows vary where the word lies and how much text around it resembles it.
    void find_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("word");
        const QByteArray key = "\"timestamp\":\"";
        const QByteArray usage = "\"usage\"";
        QTest::newRow("short line") << QByteArray(R"({"a":1,"timestamp":"x"})") << key;
        // The word is 13 bytes long. Starting at 63 it crosses the 64-byte mark, at 64 it begins
        // exactly there, and at 65 just after; 0 and 150 cover the very start and a place further
        // in.
        for (const int at : {0, 15, 63, 64, 65, 150})
            QTest::newRow(qPrintable(QString("at %1").arg(at))) << QByteArray(at, 'x') + key + QByteArray(80, 'y') << key;
        QTest::newRow("at the end") << QByteArray(200, 'x') + key << key;
        QTest::newRow("absent") << QByteArray(200, 'x') << key;
        // The first match has to win, at position 70, although a second one follows.
        QTest::newRow("twice") << QByteArray(70, 'x') + key + QByteArray(70, 'x') + key << key;
        // Each look-alike has the length of the word and differs in one letter, so its quotes and
        // colon stand where a match would have them. Comparing the ends alone would stop too
        // early.
        QTest::newRow("look-alikes first") << QByteArray("\"tiXestamp\":\"").repeated(12) + usage + key + QByteArray(70, 'y') << key;
        QTest::newRow("quotes everywhere") << QByteArray("\"a\":\"b\",").repeated(30) + usage << usage;
        // The line ends with the word less its closing quote. The search must report nothing, and
        // must not read beyond the line to complete the match.
        QTest::newRow("cut at the end") << QByteArray(100, 'x') + key.left(12) << key;
    }
    void find()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, word);
        const std::string_view text(line.constData(), size_t(line.size()));
        const std::string_view wanted(word.constData(), size_t(word.size()));
        // Both sides give npos when the word is absent, so the rows without a match need no case
        // of their own.
        QCOMPARE(LogLine::find(text, wanted), text.find(wanted));
    }

    // One home with many kinds of log, counted once. The files that should not be read carry 7000
    // tokens each, so letting one in would stand out clearly in a sum of 3134.
    void claudeHome()
    {
        Home home;
        const QDateTime today = local(2026, 3, 2, 12);
        const QString p = home.claude() + "/-home-ann-site";
        // 1500 today; dated yesterday with a fraction it counts nothing, without one it counts.
        home.write(p + "/today.jsonl", claudeLog("2026-03-02T09:00:00.100Z", 1200, 300), today);
        home.write(p + "/yesterday-fraction.jsonl", claudeLog("2026-03-01T09:00:00.100Z", 1200, 300), today);
        // Shares its slot, 54, with today.jsonl, so the slot list cannot tell the two apart. It is
        // the tokens and the session count that show this file was counted.
        home.write(p + "/yesterday-plain.jsonl", claudeLog("2026-03-01T09:00:00Z", 1200, 300), today);
        // One reply repeated on three content lines counts once; lines without an id each count.
        home.write(p + "/repeated.jsonl",
            claudeLog("2026-03-02T10:00:00.000Z", 10, 5, "msg_1", "req_1") + claudeLog("2026-03-02T10:00:01.000Z", 10, 5, "msg_1", "req_1")
                + claudeLog("2026-03-02T10:00:02.000Z", 10, 5, "msg_1", "req_1") + claudeLog("2026-03-02T10:00:03.000Z", 10, 5, "msg_2", "req_2")
                + claudeLog("2026-03-02T10:00:04.000Z", 1, 1) + claudeLog("2026-03-02T10:00:05.000Z", 1, 1),
            today);
        // Only cache counts: no tokens, no session, but its slots.
        home.write(p + "/cache.jsonl",
            R"({"message":{"usage":{"cache_read_input_tokens":50}},"timestamp":"2026-03-02T00:05:00Z"})" "\n"
            R"({"type":"user","timestamp":"2026-03-02T23:59:59Z"})" "\n",
            today);
        // A line cut short at the end is not counted; the whole lines before it are.
        home.write(p + "/cut.jsonl", claudeLog("2026-03-02T11:00:00.000Z", 100, 0) + claudeLog("2026-03-02T11:10:00.000Z", 100, 0).left(60), today);
        // Not read: changed yesterday, wrong extension, hidden file, hidden folder, broken UTF-8.
        home.write(p + "/old.jsonl", claudeLog("2026-03-02T09:00:00.100Z", 7000, 0), local(2026, 3, 1, 23, 59));
        home.write(p + "/notes.json", claudeLog("2026-03-02T09:00:00.100Z", 7000, 0), today);
        home.write(p + "/.hidden.jsonl", claudeLog("2026-03-02T09:00:00.100Z", 7000, 0), today);
        home.write(home.claude() + "/.cache/a.jsonl", claudeLog("2026-03-02T09:00:00.100Z", 7000, 0), today);
        // The first line is valid by itself. One bad byte after it rules out the whole file, so
        // its 7000 tokens are not added either.
        home.write(p + "/latin1.jsonl", claudeLog("2026-03-02T09:00:00.100Z", 7000, 0) + "\xE9\n", today);
        // A pipe under a log's name is passed over, not waited on.
        QVERIFY(mkfifo(QFile::encodeName(p + "/pipe.jsonl").constData(), 0600) == 0);

        const UsageCount count = countOf(UsageLedger::Format::claude, home.claude());
        // In order: today, yesterday-plain, then repeated.jsonl with msg_1 once, msg_2 once and
        // the two lines without an id, then the whole line of cut.jsonl.
        QCOMPARE(count.tokens, 1500 + 1500 + (15 + 15 + 2 + 2) + 100);
        // The files that gave tokens: today, yesterday-plain, repeated and cut. cache.jsonl adds
        // slots but is no session.
        QCOMPARE(count.sessions, qint64(4));
        // 00:05 is slot 0, 09:00 is 54, 10:00 is 60, 11:00 is 66 and 23:59:59 is 143, the last of
        // the day. The cut line's 11:10 would have been 67.
        QCOMPARE(count.slots, (QList<qint64>{0, 54, 60, 66, 143}));
    }

    // A Codex log carries running totals, so one total per file is taken and the lines are not
    // added up. In a.jsonl that is 800 + 200 = 1000, and the 5010 before it is dropped.
    void codexHome()
    {
        Home home;
        const QDateTime today = local(2026, 3, 2, 12);
        // The last total counts, even for a session begun yesterday; a broken last total makes
        // the one before it count.
        home.write(home.codex() + "/2026/03/01/a.jsonl",
            codexLog("2026-03-01T23:00:00.000Z", 5000, 10) + codexLog("2026-03-02T01:00:00.000Z", 800, 200), today);
        // Dropping two closing braces makes the last line invalid JSON, so its 44 gives way to the
        // 30 + 3 before it. Its timestamp still marks 03:00 as slot 18.
        home.write(home.codex() + "/2026/03/02/b.jsonl",
            codexLog("2026-03-02T02:00:00.000Z", 30, 3) + codexLog("2026-03-02T03:00:00.000Z", 40, 4).replace("}}}}", "}}"),
            today);
        // A line with a time but no total: it adds slot 24 and no session.
        home.write(home.codex() + "/2026/03/02/c.jsonl", R"({"timestamp":"2026-03-02T04:00:00.000Z","type":"session_meta"})" "\n", today);
        const UsageCount count = countOf(UsageLedger::Format::codex, home.codex());
        QCOMPARE(count.tokens, qint64(1000 + 33));
        QCOMPARE(count.sessions, qint64(2));
        // The 23:00 line of the day before would be slot 138 and is absent. The file being changed
        // today does not bring in yesterday's activity.
        QCOMPARE(count.slots, (QList<qint64>{6, 12, 18, 24}));
    }

    // A home without any log folder still yields both entries with empty counts, so a reader of
    // the counts finds the same keys before and after the first log is written.
    void noFolders()
    {
        VirtualTime time;
        QTemporaryDir empty;
        Usage usage(empty.path());
        usage.scan();
        usage.waitForScans();
        // No event loop runs while a test slot executes, so posted events wait until this call.
        // The counts are read after it in each test that scans.
        QCoreApplication::processEvents();
        QCOMPARE(usage.counts().keys(), (QStringList{"claude", "codex"}));
        QCOMPARE(usage.count("claude"), UsageCount());
        QCOMPARE(usage.count("codex"), UsageCount());
    }

    // Whatever happens to the files between scans, the remembering ledger agrees with one that
    // reads everything afresh.
    void incrementalEqualsCold()
    {
        Home home;
        const QString a = home.claude() + "/p/a.jsonl";
        const QString b = home.claude() + "/p/b.jsonl";
        QDateTime since = midnight();
        UsageLedger ledger(UsageLedger::Format::claude);
        QStringList differences;
        // Collects mismatches instead of asserting, since QCOMPARE returns from the function it
        // stands in and would leave this lambda without a value. The whole counts are compared,
        // though the message shows tokens alone. The list is checked at the end of the test.
        auto check = [&](const char* what) {
            const UsageCount warm = ledger.count(QFile::encodeName(home.claude()), since);
            const UsageCount cold = countOf(UsageLedger::Format::claude, home.claude(), since);
            if (!(warm == cold))
                differences << QString("%1: %2 vs %3").arg(what).arg(warm.tokens).arg(cold.tokens);
            return warm;
        };
        // Modification times on the day being counted, from 09:00 on. Each step usually takes a
        // later minute, so a changed file also has a changed time.
        auto at = [&](int minute) { return since.addSecs(3600 * 9 + 60 * minute); };
        const QByteArray first = claudeLog("2026-03-02T09:00:00.000Z", 100, 10, "m1", "r1");
        const QByteArray repeat = claudeLog("2026-03-02T09:01:00.000Z", 100, 10, "m1", "r1");
        const QByteArray second = claudeLog("2026-03-02T09:20:00.000Z", 7, 3, "m2", "r2");

        home.write(a, first, at(1));
        QCOMPARE(check("first line").tokens, qint64(110));
        // Stops in the middle of a line, so the ledger has to remember where the unfinished line
        // began and join it to the rest when that arrives.
        home.write(a, repeat.left(40), at(2), QIODevice::Append);
        check("repeated reply cut short");
        home.write(a, repeat.mid(40), at(3), QIODevice::Append);
        QCOMPARE(check("repeated reply completed").tokens, qint64(110));
        home.write(a, second.left(second.size() - 1), at(4), QIODevice::Append);
        // A complete reply counts before its line feed is there: 110 + 10 = 120. The line feed
        // that follows must not make it count again.
        QCOMPARE(check("reply without its line feed").tokens, qint64(120));
        home.write(a, "\n", at(5), QIODevice::Append);
        QCOMPARE(check("line feed").tokens, qint64(120));
        check("nothing changed");
        // Without Append the file is replaced by a shorter one. What was remembered of the first
        // reply has to go, leaving 7 + 3 = 10.
        home.write(a, second, at(6));
        QCOMPARE(check("truncated and rewritten").tokens, qint64(10));
        home.write(b, first + second, at(7));
        check("second file");
        home.write(home.claude() + "/p/b.new", second, at(8));
        // QFile::rename does not overwrite an existing file, so b is removed first. The new b is a
        // different file under the old name and holds the second reply alone, the same one as in
        // a, so 10 is left of the two files.
        QVERIFY(QFile::remove(b) && QFile::rename(home.claude() + "/p/b.new", b));
        Home::touch(b, at(8));
        QCOMPARE(check("rotated").tokens, qint64(10));
        // The folder tree changes under the counter, which looks again only where it was told.
        const QString deep = home.claude() + "/q/deep/c.jsonl";
        home.write(deep, first, at(8));
        // The first reply returns through c.jsonl: 110 on top of the shared 10. Two folders were
        // created at once, and the inner one has to be found as well.
        QCOMPARE(check("new folders").tokens, qint64(120));
        QVERIFY(QFile::rename(deep, home.claude() + "/p/c.jsonl"));
        QCOMPARE(check("moved between folders").tokens, qint64(120));
        QVERIFY(QDir(home.claude() + "/q").removeRecursively());
        check("folder removed");
        const QString outside = home.dir.path() + "/elsewhere.jsonl";
        home.write(outside, second, at(8));
        QVERIFY(QFile::link(outside, home.claude() + "/p/l.jsonl"));
        // The linked file repeats a reply already counted in a and b, so the sum stays at 120.
        QCOMPARE(check("linked file").tokens, qint64(120));
        home.write(outside, claudeLog("2026-03-02T09:21:00.000Z", 5, 5, "m4", "r4"), at(9), QIODevice::Append);
        // Growth of the target changes nothing in the folder that holds the link, so the target
        // itself has to be looked at. Its new reply adds 5 + 5.
        QCOMPARE(check("linked file's target grew").tokens, qint64(130));
        QVERIFY(QFile::remove(home.claude() + "/p/l.jsonl") && QFile::remove(home.claude() + "/p/c.jsonl"));
        QCOMPARE(check("files removed").tokens, qint64(10));
        // Moving the folder above the root tells the watched folders nothing.
        QVERIFY(QDir().rename(home.dir.path() + "/.claude", home.dir.path() + "/.claude-old"));
        // Writes a fresh tree at the path the old one had. What was remembered belongs to the
        // moved folders, and b is missing from the new tree, so 110 from a is all that counts.
        home.write(a, first, at(9));
        QCOMPARE(check("another folder in the root's place").tokens, qint64(110));
        QVERIFY(QDir(home.dir.path() + "/.claude-old").removeRecursively());
        home.write(b, second, at(9));
        home.write(a, second, at(9));
        QCOMPARE(check("root rebuilt").tokens, qint64(10));
        home.write(a, "\xFF\n", at(9), QIODevice::Append);
        // The bad byte spoils a, but b holds the same reply, so 10 is still the right sum. The
        // comparison with the cold count covers the rest of the result.
        QCOMPARE(check("broken UTF-8 appended").tokens, qint64(10));
        home.write(a, second, at(10));
        // Past midnight the day's rules and slots start again, and yesterday's lines drop out.
        since = since.addDays(1);
        const QByteArray tomorrow = claudeLog("2026-03-03T00:30:00.000Z", 1, 1, "m3", "r3");
        home.write(a, tomorrow, since.addSecs(1800), QIODevice::Append);
        home.write(b, tomorrow, since.addSecs(1800), QIODevice::Append);
        const UsageCount next = check("next day");
        // Both files now end with the same reply of 1 + 1, counted once. Its time, 00:30, is slot
        // 3.
        QCOMPARE(next.tokens, qint64(2));
        QCOMPARE(next.slots, (QList<qint64>{3}));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join("; ")));
    }

    // A resumed session copies the replies before it into a new log: each reply adds its tokens
    // once across the day's files, whichever file sorts first, read whole or as it grows; both
    // files are sessions.
    void copiedReplies_data()
    {
        QTest::addColumn<QString>("resumed");
        QTest::newRow("copy sorts first") << "0-resumed.jsonl";
        QTest::newRow("copy sorts last") << "z-resumed.jsonl";
    }
    void copiedReplies()
    {
        QFETCH(QString, resumed);
        Home home;
        const QString original = home.claude() + "/p/original.jsonl";
        const QString copy = home.claude() + "/q/" + resumed;
        const QByteArray earlier = claudeLog("2026-03-02T09:00:00.000Z", 100, 10, "m1", "r1")
            + claudeLog("2026-03-02T09:05:00.000Z", 7, 3, "m2", "r2");
        const QByteArray later = claudeLog("2026-03-02T10:00:00.000Z", 1, 1, "m3", "r3");
        const QDateTime today = local(2026, 3, 2, 12);

        UsageLedger ledger(UsageLedger::Format::claude);
        auto count = [&] { return ledger.count(QFile::encodeName(home.claude()), midnight()); };
        home.write(original, earlier, today);
        QCOMPARE(count().tokens, qint64(120));
        // The copy repeats 120 tokens already counted and adds a reply of 2, still without its
        // line feed. That gives 122 tokens and two sessions, with 10:00 as slot 60.
        home.write(copy, earlier + later.left(later.size() - 1), today.addSecs(1));
        QCOMPARE(count(), (UsageCount{122, 2, {54, 60}}));
        // Completes the last line and repeats m1 with other numbers. The reply is known by its
        // ids, so the 110 counted before stands and the new 2 is not added.
        home.write(copy, "\n" + claudeLog("2026-03-02T10:01:00.000Z", 1, 1, "m1", "r1"), today.addSecs(2), QIODevice::Append);
        QCOMPARE(count(), (UsageCount{122, 2, {54, 60}}));
        QCOMPARE(countOf(UsageLedger::Format::claude, home.claude()), (UsageCount{122, 2, {54, 60}}));
    }

    // Lines that cross the reader's slices are read once each, whole or as the file grows.
    void acrossSlices()
    {
        Home home;
        const QString a = home.claude() + "/p/a.jsonl";
        QByteArray text;
        qint64 expected = 0;
        // Each line has its own id and between 1 and 7 tokens, so no two are merged as repeats and
        // a lost line lowers the sum.
        for (int i = 0; text.size() < 3 * LogFiles::Lines::slice; ++i) {
            text += claudeLog("2026-03-02T09:00:00.000Z", i % 7 + 1, 0, "m" + QString::number(i), "r");
            expected += i % 7 + 1;
        }
        home.write(a, text, local(2026, 3, 2, 12));
        QCOMPARE(countOf(UsageLedger::Format::claude, home.claude()).tokens, expected);
        UsageLedger ledger(UsageLedger::Format::claude);
        // Seven bytes past a slice, so the first scan stops just inside the second one and the
        // next scan has to carry on from there.
        const qsizetype cut = LogFiles::Lines::slice + 7;
        home.write(a, text.left(cut), local(2026, 3, 2, 12));
        QVERIFY(ledger.count(QFile::encodeName(home.claude()), midnight()).tokens < expected);
        home.write(a, text.mid(cut), local(2026, 3, 2, 13), QIODevice::Append);
        QCOMPARE(ledger.count(QFile::encodeName(home.claude()), midnight()).tokens, expected);
    }

    // A line longer than the reader keeps is passed over, and the lines after it count, whether
    // it is read whole or grows over several scans.
    void overlongLine_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("firstPart");
        QTest::addColumn<bool>("counted");
        const qint64 cap = LogFiles::Lines::maxLine;
        QTest::newRow("at the cap") << cap << cap / 2 << true;
        QTest::newRow("past the cap") << cap + 1 << cap / 2 << false;
        QTest::newRow("past the cap before its end") << cap + 100 << cap + 50 << false;
    }
    void overlongLine()
    {
        QFETCH(qint64, length);
        QFETCH(qint64, firstPart);
        QFETCH(bool, counted);
        Home home;
        const QString a = home.claude() + "/p/a.jsonl";
        const QDateTime today = local(2026, 3, 2, 12);
        const QByteArray before = claudeLog("2026-03-02T09:00:00.000Z", 1, 1, "m1", "r1");
        const QByteArray longLine = padded(claudeLog("2026-03-02T09:10:00.000Z", 1000, 0, "m2", "r2"), length);
        const QByteArray after = claudeLog("2026-03-02T09:20:00.000Z", 7, 3, "m3", "r3");
        // The neighbours give 2 and 10 in each row. The long line adds 1000 if it was kept, so a
        // result of 2 would mean that the line after it was lost too.
        const qint64 expected = 2 + 10 + (counted ? 1000 : 0);

        home.write(a, before + longLine + after, today);
        QCOMPARE(countOf(UsageLedger::Format::claude, home.claude()).tokens, expected);

        UsageLedger ledger(UsageLedger::Format::claude);
        home.write(a, before + longLine.left(firstPart), today.addSecs(1));
        // The long line is unfinished in each row, so the short one before it is all that counts
        // yet.
        QCOMPARE(ledger.count(QFile::encodeName(home.claude()), midnight()).tokens, qint64(2));
        home.write(a, longLine.mid(firstPart) + after, today.addSecs(2), QIODevice::Append);
        QCOMPARE(ledger.count(QFile::encodeName(home.claude()), midnight()).tokens, expected);
    }

    // Slots follow each line's own local time, also on the day the clocks go forward.
    void slotsOnClockChange()
    {
        // Has to come before local() below, which reads its dates in the zone in force. The day
        // then begins at 23:00Z on the 28th, so 23:30Z is 00:30 local time and falls in slot 3.
        setZone("Europe/Berlin");
        Home home;
        const QDateTime since = local(2026, 3, 29);
        home.write(home.claude() + "/p/a.jsonl",
            R"({"timestamp":"2026-03-29T10:00:00.000Z"})" "\n" R"({"timestamp":"2026-03-28T23:30:00.000Z"})" "\n",
            local(2026, 3, 29, 13));
        // 10:00Z is 12:00 summer time: slot 72 (not the 66 that counting from midnight gives).
        QCOMPARE(countOf(UsageLedger::Format::claude, home.claude(), since).slots, (QList<qint64>{3, 72}));
    }

    void pollRunsWhileWatched()
    {
        // Built before the service and destroyed after it, so the service's timer lives entirely
        // on virtual time. The other tests that build a Usage keep the same order.
        VirtualTime time;
        QTemporaryDir empty;
        Usage usage(empty.path());
        usage.watch();
        usage.watch();
        // Watching is counted: the second call starts no second timer, and it takes as many calls
        // to unwatch() as to watch() before polling ends.
        QCOMPARE(time.pendingCount(), 1);
        usage.unwatch();
        QVERIFY(usage.polling());
        usage.unwatch();
        QVERIFY(!usage.polling());
        usage.waitForScans();
    }

    // The scan counts against the virtual day's midnight and publishes once per change.
    void scansTheHome()
    {
        VirtualTime time(local(2026, 3, 2, 12));
        Home home;
        home.write(home.claude() + "/p/a.jsonl", claudeLog("2026-03-02T09:00:00.000Z", 1, 2, "m", "r") + claudeLog("2026-03-02T09:00:01.000Z", 1, 2, "m", "r"),
            local(2026, 3, 2, 11));
        home.write(home.codex() + "/a.jsonl", codexLog("2026-03-02T10:00:00.000Z", 40, 2), local(2026, 3, 2, 11));
        Usage usage(home.dir.path());
        QSignalSpy changes(&usage, &Usage::changed);
        // The first round changes the counts of both services but must signal once. The second
        // finds the same counts and must not signal.
        for (int i = 0; i < 2; ++i) {
            usage.scan();
            usage.waitForScans();
            QCoreApplication::processEvents();
        }
        QCOMPARE(changes.count(), 1);
        // The two Claude lines are one reply with the same ids, so 3 tokens count and not 6.
        QCOMPARE(usage.count("claude"), (UsageCount{3, 1, {54}}));
        QCOMPARE(usage.count("codex"), (UsageCount{42, 1, {60}}));
    }

    // Configured folders are added to the usual ones and do not replace them, while a different
    // configuration home moves the second usual folder. Each result ends in projects, and order
    // matters in the comparison.
    void claudeFolders_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QStringList>("folders");
        const QStringList usual{"/h/.claude/projects", "/h/.config/claude/projects"};
        QTest::newRow("unset") << QString() << QString() << usual;
        QTest::newRow("one folder") << "/data/claude" << QString() << usual + QStringList{"/data/claude/projects"};
        // Blanks around a name and a slash at its end are dropped, the empty entry is ignored, the
        // second /a is a repeat, and /h/.claude is already among the usual folders. That leaves /a
        // and /b.
        QTest::newRow("several, blanks and repeats")
            << " /a/ ,/b,,/a,/h/.claude/" << QString() << usual + QStringList{"/a/projects", "/b/projects"};
        // The tilde is not expanded, so ~/x counts as relative just like a bare name.
        QTest::newRow("relative folders are left out") << "claude,~/x" << QString() << usual;
        QTest::newRow("configuration folder elsewhere")
            << QString() << "/h/settings" << QStringList{"/h/.claude/projects", "/h/settings/claude/projects"};
        QTest::newRow("configuration folder where it usually is") << QString() << "/h/.config/" << usual;
        QTest::newRow("relative configuration folder") << QString() << "settings" << usual;
        // Both settings lead to /x/claude/projects, which must be listed once or its logs would be
        // scanned twice.
        QTest::newRow("configured folder is the configuration folder's")
            << "/x/claude" << "/x" << QStringList{"/h/.claude/projects", "/x/claude/projects"};
    }
    void claudeFolders()
    {
        QFETCH(QString, config);
        QFETCH(QString, configHome);
        QFETCH(QStringList, folders);
        QCOMPARE(Usage::claudeFolders("/h", config, configHome), folders);
    }

    // The program's own service reads the logs where XDG_CONFIG_HOME puts Claude Code's folder.
    void logsUnderTheConfigurationFolderCount()
    {
        VirtualTime time(local(2026, 3, 2, 12));
        Home home;
        const QString settings = home.dir.path() + "/settings";
        home.write(settings + "/claude/projects/p/a.jsonl", claudeLog("2026-03-02T09:00:00.000Z", 5, 2, "m", "r"),
                   local(2026, 3, 2, 11));
        // The environment is prepared before the shared service is asked for, and
        // CLAUDE_CONFIG_DIR is removed so that a setting on the developer's machine cannot add
        // folders. The variables stay set for the tests that follow, which hand their folders over
        // themselves.
        qputenv("HOME", QFile::encodeName(home.dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));
        qunsetenv("CLAUDE_CONFIG_DIR");
        Usage& usage = Usage::shared();
        usage.scan();
        usage.waitForScans();
        QCoreApplication::processEvents();
        QCOMPARE(usage.count("claude").tokens, qint64(7));
    }

    // Claude Code's logs count from every folder it writes them in; a reply copied from one
    // folder's log into another's counts once, and a folder linked to another is not read twice.
    void scansEveryClaudeFolder()
    {
        VirtualTime time(local(2026, 3, 2, 12));
        Home home;
        const QString stamp = "2026-03-02T09:00:00.000Z";
        const QString configured = home.dir.path() + "/elsewhere";
        home.write(home.claude() + "/p/a.jsonl", claudeLog(stamp, 1, 2, "m", "r"), local(2026, 3, 2, 11));
        home.write(home.dir.path() + "/.config/claude/projects/q/b.jsonl",
                   claudeLog(stamp, 1, 2, "m", "r") + claudeLog(stamp, 1, 4, "n", "s"), local(2026, 3, 2, 11));
        home.write(configured + "/projects/x/c.jsonl", claudeLog(stamp, 10, 0, "o", "t"), local(2026, 3, 2, 11));
        QVERIFY(QFile::link(home.dir.path() + "/.config/claude", home.dir.path() + "/linked"));
        Usage usage(home.dir.path(), configured + "," + home.dir.path() + "/linked");
        usage.scan();
        usage.waitForScans();
        QCoreApplication::processEvents();
        // The sum is 3 for the shared reply, 5 for the one beside it and 10 from the configured
        // folder. Tokens alone would not reveal the linked folder being read twice, because
        // repeated replies are dropped; a fourth session would.
        QCOMPARE(usage.count("claude"), (UsageCount{18, 3, {54}}));
    }

    void demo()
    {
        const auto counts = Usage::demo(local(2026, 3, 2, 1, 5));
        QCOMPARE(counts["claude"].tokens, qint64(152000));
        // The last run follows the clock, and 01:05 lies in slot 6. The two runs before it lie
        // later in the day, from 07:20 on, so the list is not in rising order and the comparison
        // depends on how it is put together.
        QCOMPARE(counts["claude"].slots, range(44, 58) + range(68, 82) + range(0, 6));
        QCOMPARE(counts["codex"].slots, range(52, 62) + range(1, 6));
        // At the end of the day the run reaches slot 143, the last one, and must not go past it.
        QCOMPARE(Usage::demo(local(2026, 3, 2, 23, 59))["codex"].slots.last(), qint64(143));
    }
};

// Starts a QCoreApplication without a display, enough for the events and signals used here. The
// moc file is included after the class because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same unit.
QTEST_GUILESS_MAIN(TestUsage)
#include "tst_usage.moc"
