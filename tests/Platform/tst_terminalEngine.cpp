/*
 * Feeds byte strings of text and escape sequences to a terminal engine and compares what can be
 * read back, such as cells, scroll-back size, cursor, modes and the bytes written for the child,
 * with expected values. Most tests come as a pair: a _data slot fills a table of named rows, and
 * the slot of the same name runs once for each row. Engines are local to the test that makes them,
 * so no terminal state passes from one row to the next. The helpers at the top turn a screen or a
 * line into a string, so that one comparison covers many cells. The tests on recorded files find
 * their folders, and the two trace programs they compare, through environment variables.
 */
#include "Platform/TerminalEngine.h"

#include <QtTest>

#include <random>

// The engine on its own: modes it keeps for the view, and what it writes back for the child.
class TestTerminalEngine : public QObject {
    Q_OBJECT
private:
    // A 3-row, 20-column engine together with a record of what it reports. The handlers hold the
    // address of this object, so a Rig has to stay where it was built: a moved one would leave
    // them writing to the old place.
    struct Rig {
        std::unique_ptr<TerminalEngine> engine = TerminalEngine::create(3, 20);
        QByteArray output;
        QList<TerminalEngine::MouseMode> mouseModes;

        Rig()
        {
            TerminalEngine::Handlers handlers;
            // Appended by length and not as a C string, so a NUL byte in the output would be kept.
            handlers.output = [this](const char* bytes, size_t length) { output.append(bytes, qsizetype(length)); };
            // Every report is added to the end, so the last entry is the mode most recently
            // announced.
            handlers.mouseModeChanged = [this](TerminalEngine::MouseMode mode) { mouseModes += mode; };
            engine->setHandlers(std::move(handlers));
        }
        void feed(const QByteArray& bytes) { engine->feed(bytes.constData(), size_t(bytes.size())); }
    };

    // Joins the rows with '|' after cutting the spaces at the end of each, so a 4-row screen
    // holding just "ab" reads "ab|||". Spaces written at the end of a line can't be told from
    // blank cells here; tests that care about those compare look() instead.
    static QString screenText(const TerminalEngine& engine, int rows, int columns)
    {
        QStringList lines;
        for (int line = 0; line < rows; ++line) {
            QString text;
            for (int column = 0; column < columns; ++column)
                text += engine.cell(line, column).text;
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            lines += text;
        }
        return lines.join(QLatin1Char('|'));
    }

    // A line's size and each of its cells as drawn.
    static QString look(const TerminalEngine& engine, int line)
    {
        const TerminalEngine::LineSize size = engine.lineSize(line);
        // The booleans go in as 1 or 0, so two lines are equal here only if their size and every
        // listed property of all 20 cells agree. The width is fixed, so the engine passed in needs
        // 20 columns.
        QString result = QStringLiteral("%1%2").arg(size.doubleWidth).arg(int(size.doubleHeight));
        for (int column = 0; column < 20; ++column) {
            const TerminalEngine::Cell cell = engine.cell(line, column);
            // Each arg() call fills the lowest placeholder still left, so the calls must keep the
            // order of the fields; the call with both colours fills %3 and %4 in one go.
            result += QStringLiteral(" [%1 %2 %3 %4 %5%6%7%8%9%10]")
                          .arg(cell.text)
                          .arg(cell.width)
                          .arg(cell.foreground.name(), cell.background.name())
                          .arg(cell.bold)
                          .arg(cell.italic)
                          .arg(cell.underline)
                          .arg(cell.reverse)
                          .arg(cell.doubleUnderline)
                          .arg(cell.strike);
        }
        return result;
    }

    // A file that can't be opened reads as empty, the same as an empty file, so a caller that
    // needs the contents has to check for that itself.
    static QByteArray readAll(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Runs a helper program to its end and returns its standard output cut at line feeds. Failure
    // gives an empty list, while a successful run that prints nothing gives a list with one empty
    // entry, so isEmpty() tells the two apart.
    static QList<QByteArray> trace(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // waitForFinished() is false both when the program doesn't start and when it runs past 60
        // seconds; a non-zero exit code counts as failure too, so partial output is never
        // compared.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        return process.readAllStandardOutput().split('\n');
    }

    // The screen as vttest's pages are checked: each line's size and text and, under it when any
    // cell has one, a hex digit a cell for bold (1), underline (2), reverse (4) and wide (8).
    static QString page(const TerminalEngine& engine, int rows, int columns)
    {
        const QPoint cursor = engine.cursorPosition();
        // Column first, then row, both counted from zero.
        QString result = QStringLiteral("cursor %1,%2\n").arg(cursor.x()).arg(cursor.y());
        for (int line = 0; line < rows; ++line) {
            QString text;
            QString looks;
            for (int column = 0; column < columns; ++column) {
                const TerminalEngine::Cell cell = engine.cell(line, column);
                text += cell.text;
                // The four flags add up to one hex digit: a bold, reversed cell is 1 + 4 = 5, and
                // a cell with all four is f.
                const int bits = (cell.bold ? 1 : 0) | (cell.underline ? 2 : 0) | (cell.reverse ? 4 : 0)
                    | (cell.width > 1 ? 8 : 0);
                looks += QString::number(bits, 16);
            }
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            // Only zeros at the end go; those in front stay, so a digit's place in the string is
            // still its column. Trailing blanks are dropped from the text but still show up here
            // if they are underlined or reversed.
            while (looks.endsWith(QLatin1Char('0')))
                looks.chop(1);
            const TerminalEngine::LineSize size = engine.lineSize(line);
            // The two size digits and the space put the text in the fourth place, and the three
            // spaces before the looks below put the first digit under the first character,
            // provided the half is a single digit. An empty line gets no space after its size.
            result += QString::number(size.doubleWidth ? 1 : 0) + QString::number(int(size.doubleHeight))
                + (text.isEmpty() ? QString() : QLatin1Char(' ') + text) + QLatin1Char('\n');
            if (!looks.isEmpty())
                result += QStringLiteral("   ") + looks + QLatin1Char('\n');
        }
        return result;
    }

    // Mostly plain text, cut by the controls and sequences that decide where text goes.
    static QByteArray mixedInput(quint32 seed)
    {
        // Besides whole sequences the table has stray and cut-off UTF-8 bytes, so a character can
        // be left unfinished when the next piece begins. Modes are switched on and off by separate
        // entries, which lets one stay in force over a long stretch of text.
        static const char* const sequences[] = {"\r", "\n", "\b", "\t", "\e[4h", "\e[4l", "\e[?7l", "\e[?7h",
            "\e[1\"q", "\e[0\"q", "\e[?2K", "\e[?J", "\e[K", "\e[2J", "\e#6", "\e#3", "\e#4", "\e#5", "\e(0",
            "\e(B", "\e(A", "\x0e", "\x0f", "\e)0", "\eN", "\eO", "\e*0", "\e7", "\e8", "\eM", "\eD", "\eE",
            "\e[2;4r", "\e[r", "\e[?69h\e[3;6s", "\e[?69l", "\e[3b", "\e[2@", "\e[2P", "\e[3X", "\e[L", "\e[M",
            "\e[S", "\e[T", "\e[1;31m", "\e[0m", "\e[20h", "\e[20l", "\xcc\x81", "\xd0\xb6", "\xe4\xb8\xad",
            "\xf0\x9f\x98\x80", "\x80", "\xe4\xb8", "\xc3", "\x7f", "\e[?1049h", "\e[?1049l", "\e[?6h", "\e[?6l"};
        // The generator is seeded by the caller, so the input of a failing row can be made again.
        std::mt19937 random(seed);
        QByteArray input;
        while (input.size() < 256 * 1024) {
            // Out of eight kinds, four are runs of text, three are an entry from the table and one
            // is a cursor move, so about half the pieces are plain text.
            const quint32 kind = random() % 8;
            if (kind < 4) {
                const int length = 1 + int(random() % 40);
                // The remainder is 0 to 0x5e, which gives 0x20 to 0x7e: printable ASCII from the
                // space to the tilde, without DEL.
                for (int i = 0; i < length; ++i)
                    input += char(0x20 + random() % 0x5f);
            } else if (kind < 7) {
                input += sequences[random() % std::size(sequences)];
            } else if (kind == 7) {
                // Rows run from 0 to 29 and columns from 0 to 89, so some moves aim past the edge
                // of even the 24 by 80 screen, and some give a zero where positions count from
                // one.
                input += "\e[" + QByteArray::number(random() % 30) + ';' + QByteArray::number(random() % 90) + 'H';
            }
        }
        return input;
    }

    // Control sequences from their parts in any order: leaders, numbers, separators, sub-
    // arguments, intermediates and final bytes, with controls, NUL, DEL, ESC and non-ASCII bytes
    // cutting in, so that whole sequences and every way of breaking one off are both seen.
    static QByteArray sequenceInput(quint32 seed)
    {
        // An entry listed several times, like "m", is picked more often. The long number doesn't
        // fit in 64 bits, and the long run of semicolons gives one sequence many empty arguments.
        static const char* const parts[] = {"0", "1", "5", "38", "48", "2", "255", "123456789012345678901", ";",
            ":", ";;;;;;;;;;;;;;;;;;;;", "?", ">", "=", "<", " ", "!", "\"", "$", "'", "m", "m", "m", "H", "J",
            "K", "r", "@", "P", "X", "b", "h", "l", "q", "p", "S", "T", "L", "M", "A", "d", "G", "s", "u", "t",
            "x", "~", "\x7f", "" /* a NUL byte */, "\n", "\r", "\x18", "\e", "\e[", "\xc3", "\x9b"};
        std::mt19937 random(seed);
        QByteArray input;
        while (input.size() < 256 * 1024) {
            input += "\e[";
            // Between 0 and 11 parts, so a sequence may also be nothing but its opening and its
            // final byte.
            const int count = int(random() % 12);
            for (int i = 0; i < count; ++i) {
                const char* const part = parts[random() % std::size(parts)];
                // A C string can't carry a NUL, which would only end it, so the entry that starts
                // with one is turned into a one-byte array here.
                input += *part ? QByteArray(part) : QByteArray(1, '\0');
            }
            // Picks one of the three letters as the final byte, so a sequence still open after the
            // random parts gets an end.
            input += "mHK"[random() % 3];
            // After about a third of the sequences comes text with a two-byte and a three-byte
            // character, which shows whether the parser is back to printing.
            if (random() % 3 == 0)
                input += "text\xd0\xb6\xe4\xb8\xad";
        }
        return input;
    }

private Q_SLOTS:
    // Editing that moves cells around: scrolling whole rows and regions, inserting and deleting
    // characters and lines, the alternate screen.
    void editing_data()
    {
        // Each row is fed whole to a fresh engine of 4 rows and 8 columns; screen and scrollback
        // are what must be there afterwards.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("screen"); // 4 rows of 8 columns, '|' between rows
        QTest::addColumn<int>("scrollback");

        // The fourth line ends on the bottom row, so the line feeds after "4" and "5" scroll once
        // each: "1" and "2" leave the screen, and the scroll-back holds 2 lines.
        QTest::newRow("lines scroll into the scroll-back") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6") << "3|4|5|6" << 2;
        QTest::newRow("scroll up") << QByteArray("1\r\n2\r\n3\r\n4\e[2S") << "3|4||" << 2;
        // Scrolling down pushes "4" off the bottom, where it is lost: nothing enters the
        // scroll-back, and nothing is drawn from it to fill the top row.
        QTest::newRow("scroll down") << QByteArray("1\r\n2\r\n3\r\n4\e[T") << "|1|2|3" << 0;
        // The cursor starts on row 3, the bottom of the region, so both line feeds scroll rows 2
        // and 3 only. "2" and "3" are gone without entering the scroll-back, and the rows outside
        // the region don't move.
        QTest::newRow("region scrolls alone") << QByteArray("1\r\n2\r\n3\r\n4\e[2;3r\e[3;1H\n\n") << "1|||4" << 0;
        QTest::newRow("insert line") << QByteArray("1\r\n2\r\n3\r\n4\e[2;1H\e[L") << "1||2|3" << 0;
        QTest::newRow("delete line") << QByteArray("1\r\n2\r\n3\r\n4\e[2;1H\e[M") << "1|3|4|" << 0;
        // Two blanks and six letters fill the 8 columns exactly, so nothing is lost; in the next
        // row three blanks leave room for five letters and "fgh" falls off.
        QTest::newRow("insert characters") << QByteArray("abcdef\r\e[2@") << "  abcdef|||" << 0;
        QTest::newRow("insert pushes off the edge") << QByteArray("abcdefgh\r\e[3@") << "   abcde|||" << 0;
        QTest::newRow("delete characters") << QByteArray("abcdef\e[1;2H\e[2P") << "adef|||" << 0;
        QTest::newRow("insert mode") << QByteArray("\e[4habc\rXY") << "XYabc|||" << 0;
        QTest::newRow("erase in line") << QByteArray("abcdef\e[1;3H\e[K") << "ab|||" << 0;
        QTest::newRow("alternate screen leaves the normal one") << QByteArray("main\e[?1049hALT\e[?1049l")
                                                                 << "main|||" << 0;
        QTest::newRow("alternate screen keeps no scroll-back")
            << QByteArray("\e[?1049h1\r\n2\r\n3\r\n4\r\n5") << "2|3|4|5" << 0;
        QTest::newRow("repeat with nothing to repeat") << QByteArray("\e[5bx") << "x|||" << 0;
        // The count is of further copies: the "b" already written and three more make four.
        QTest::newRow("repeat") << QByteArray("ab\e[3b") << "abbbb|||" << 0;
        // The literal is split before "b" because a hex escape takes every hex digit that follows,
        // and "b" is one. The second cell of the wide character adds no text of its own, so "b"
        // comes straight after it.
        QTest::newRow("wide character") << QByteArray("a\xe4\xb8\xad" "b") << "a\u4e2db|||" << 0;
        // Protected cells (DECSCA) survive a selective erase and nothing else.
        QTest::newRow("selective erase in line keeps protected cells")
            << QByteArray("ab\e[1\"qcd\e[0\"qef\e[1;1H\e[?2K") << "  cd|||" << 0;
        // An argument of 2 ends protection just as 0 does, so "xy" and "z" are erased while "P"
        // and "Q" stay.
        QTest::newRow("selective erase in display keeps protected cells")
            << QByteArray("\e[1\"qP\e[2\"q\r\nxy\r\n\e[1\"qQ\e[0\"qz\e[?2J") << "P||Q|" << 0;
        QTest::newRow("plain erase takes protected cells too") << QByteArray("\e[1\"qabc\e[2J") << "|||" << 0;
        // The insert moves "ab" to columns 3 and 4 and "cd" after it. The selective erase from
        // column 1 then clears "cd" but not "ab", which shows that the protection went along with
        // the cells.
        QTest::newRow("protection moves with its cells")
            << QByteArray("\e[1\"qab\e[0\"qcd\r\e[2@\e[?K") << "  ab|||" << 0;
        // Plain text at the right edge: the cursor waits there and wraps with the next character.
        QTest::newRow("text fills the line and waits") << QByteArray("abcdefgh") << "abcdefgh|||" << 0;
        QTest::newRow("text wraps with the next character") << QByteArray("abcdefghi") << "abcdefgh|i||" << 0;
        QTest::newRow("carriage return cancels the wrap") << QByteArray("abcdefgh\rX") << "Xbcdefgh|||" << 0;
        // Without autowrap the cursor stays in the last column, so "h", "i", "j" and "k" are
        // written over each other there and "k" is left.
        QTest::newRow("no wrap without autowrap") << QByteArray("\e[?7labcdefghijk") << "abcdefgk|||" << 0;
        QTest::newRow("wrap on the last line scrolls")
            << QByteArray("\e[4;1Habcdefghij") << "||abcdefgh|ij" << 1;
        QTest::newRow("combining mark after plain text") << QByteArray("ab\xcc\x81") << "ab\u0301|||" << 0;
        QTest::newRow("repeat after plain text") << QByteArray("xyz\e[2b") << "xyzzz|||" << 0;
        // Eight columns hold four double-width characters, so "ef" wraps onto the next line.
        QTest::newRow("double-width line is half as long")
            << QByteArray("\e#6abcdef") << "abcd|ef||" << 0;
    }
    void editing()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, screen);
        QFETCH(int, scrollback);
        // Not a Rig, since these rows need another screen size; no handlers are set, so anything
        // the engine reports goes unrecorded.
        auto engine = TerminalEngine::create(4, 8);
        engine->feed(input.constData(), size_t(input.size()));
        QCOMPARE(screenText(*engine, 4, 8), screen);
        QCOMPARE(engine->scrollbackSize(), scrollback);
    }

    // Widths as the programs inside count them (the C library's, under a UTF-8 locale): the
    // cursor ends where the shell expects it, and what follows lands after the character.
    void characterWidths_data()
    {
        // The second column is where the cursor must stand after the text, which is the sum of the
        // widths of its code points.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::newRow("ASCII") << "a" << 1;
        QTest::newRow("Cyrillic") << "ж" << 1;
        QTest::newRow("check mark") << "\u2713" << 1;
        QTest::newRow("CJK") << "\u4e2d" << 2;
        QTest::newRow("Hangul syllable") << "\ud55c" << 2;
        QTest::newRow("combining acute joins its letter") << "e\u0301" << 1;
        QTest::newRow("zero-width space joins its letter") << "a\u200b" << 1;
        QTest::newRow("unassigned code point") << "\u0378" << 1;
        QTest::newRow("watch, Unicode 9") << "\u231a" << 2;
        QTest::newRow("grinning face, Unicode 6") << "\U0001F600" << 2;
        QTest::newRow("person, Unicode 10") << "\U0001F9D1" << 2;
        QTest::newRow("smiling face with tear, Unicode 13") << "\U0001F972" << 2;
        QTest::newRow("window, Unicode 13") << "\U0001FA9F" << 2;
        QTest::newRow("melting face, Unicode 14") << "\U0001FAE0" << 2;
        // The joiner has no width and the two emoji are not merged into one, so the sequence takes
        // 2 + 0 + 2 = 4 columns.
        QTest::newRow("technologist, joined by ZWJ") << "\U0001F9D1\u200d\U0001F4BB" << 4;
        QTest::newRow("text after a new emoji") << "\U0001F972abc" << 5;
    }
    void characterWidths()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        Rig rig;
        rig.feed(text.toUtf8());
        QCOMPARE(rig.engine->cursorPosition(), QPoint(columns, 0));
        // The text must read back unchanged as well, so code points without a width have to be
        // kept in a cell and not dropped.
        QCOMPARE(screenText(*rig.engine, 1, 20), text);
    }

    // Saving the cursor saves the designated character sets and the shift state with it, and
    // restoring it moves back to where it was saved; 'q' and '`' are a line and a diamond in
    // the DEC line-drawing set.
    void savedCharacterSets_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("line");
        // Saved at column 0 with line drawing on; "qq" is then written in ASCII. The restore goes
        // back to column 0 and to line drawing, so the last two characters overwrite both letters.
        // Rows that write a single character after the restore keep the second "q" as it was drawn
        // before it.
        QTest::newRow("designation restored") << QByteArray("\e(0\e7\e(Bqq\e8q`") << "\u2500\u25c6";
        QTest::newRow("designation saved before a change") << QByteArray("\e7\e(0qq\e8q") << "q\u2500";
        // Here the set is designated as G1 and chosen with shift out, so what must be saved is the
        // shift state and not just the designations.
        QTest::newRow("locking shift restored") << QByteArray("\e)0\x0e\e7\x0fqq\e8q") << "\u2500q";
        QTest::newRow("shift in restored") << QByteArray("\e)0\e7\x0eqq\e8q") << "q\u2500";
        QTest::newRow("saved by mode 1048") << QByteArray("\e(0\e[?1048h\e(Bqq\e[?1048lq") << "\u2500q";
        // Entering the alternate screen saves the cursor with its sets, and leaving brings them
        // back, so the ASCII designation made in between has no effect on the last "q".
        QTest::newRow("saved with the alternate screen")
            << QByteArray("\e(0\e[?1049h\e(B\e[?1049lq") << "\u2500";
        QTest::newRow("nothing saved gives the fresh sets") << QByteArray("\e(0\e8q") << "q";
        QTest::newRow("a full reset forgets the saved sets") << QByteArray("\e(0\e7\ec\e8q") << "q";
    }
    void savedCharacterSets()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, line);
        Rig rig;
        rig.feed(input);
        QCOMPARE(screenText(*rig.engine, 1, 20), line);
    }

    // Lines keep every cell's look on their way into the scroll-back and back out of it
    // (a taller screen takes them back): characters, combining marks, wide characters, colours,
    // attributes, blanks in a colour, and the line's size.
    void scrollbackKeepsEveryCell()
    {
        auto engine = TerminalEngine::create(3, 20);
        // The first line covers indexed and direct colours, a wide character, a combining mark and
        // blanks with a background; the next two add a double-width line and a top half. There is
        // no line break after the last one, so the cursor stays on the bottom row.
        const QByteArray lines = "\e[1;31mab\e[0;4;38;5;200mc\e[7md\e[0m\xe4\xb8\xad"
                                 "\e[3;9;48;2;1;2;3mx\xcc\x81y\e[0;21mz\e[44m  \e[0m\r\n"
                                 "\e#6\e[32mwide\e[0m\r\n"
                                 "\e#3\e[1mtop\e[0m \e[5;7mhalf";
        engine->feed(lines.constData(), size_t(lines.size()));
        // Taken while the lines are still on the screen, as the reference for both comparisons
        // below.
        const QStringList screen{look(*engine, 0), look(*engine, 1), look(*engine, 2)};

        // With the cursor on the bottom of 3 rows, each of the three line feeds scrolls one line,
        // so exactly the three lines above move out. Line -1 is the newest in the scroll-back and
        // -3 the oldest.
        engine->feed("\r\n\r\n\r\n", 6);
        QCOMPARE(engine->scrollbackSize(), 3);
        QCOMPARE((QStringList{look(*engine, -3), look(*engine, -2), look(*engine, -1)}), screen);

        // Three more rows take all three lines back, in order, to the top of the screen, and leave
        // the scroll-back empty.
        engine->resize(6, 20);
        QCOMPARE(engine->scrollbackSize(), 0);
        QCOMPARE((QStringList{look(*engine, 0), look(*engine, 1), look(*engine, 2)}), screen);
    }

    // Lines of every length, empty ones and ones full of combined characters among them: short
    // ones up to the scroll-back's capacity, then long ones past it twice over, and some taken
    // back by a taller screen. Each line kept reads as it was written, whatever became of the
    // lines around it.
    void scrollbackKeepsLinesOfAnyLength()
    {
        constexpr int columns = 120;
        auto engine = TerminalEngine::create(2, columns);
        std::mt19937 random(7);
        // Each line is written in one of the eight colours, named before its text.
        QStringList palette;
        // The colour names come from the engine itself, by writing one character in each colour on
        // a one-cell screen, so the test doesn't depend on a particular palette.
        for (int colour = 0; colour < 8; ++colour) {
            auto sample = TerminalEngine::create(1, 1);
            const QByteArray input = "\e[3" + QByteArray::number(colour) + "mx";
            sample->feed(input.constData(), size_t(input.size()));
            palette += sample->cell(0, 0).foreground.name();
        }
        QStringList written;
        // Gives a line in the form kept in written: the colour name of its first cell, then its
        // text. An empty line has no letter to carry a colour, so it stays an empty string in
        // both.
        const auto lineText = [&](int line) {
            QString text;
            for (int column = 0; column < columns; ++column)
                text += engine->cell(line, column).text;
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text.isEmpty() ? text : engine->cell(line, 0).foreground.name() + text;
        };
        // The lines above the cursor's, in the scroll-back and on the screen, are the last ones
        // written.
        const auto matches = [&](int line) {
            return lineText(line) == written[written.size() - engine->cursorPosition().y() + line];
        };
        const auto scrollbackMatches = [&] {
            for (int line = -engine->scrollbackSize(); line < engine->cursorPosition().y(); ++line) {
                if (!matches(line))
                    return false;
            }
            return true;
        };
        // Written a line at a time, the oldest line kept looked at after each.
        const auto writeLines = [&](int count, int longest) {
            for (int line = 0; line < count; ++line) {
                // At least a quarter of the lines are empty; the rest have 0 to longest letters. A
                // line of exactly 120 letters still takes one row, since the cursor waits at the
                // edge and the line break comes before any wrap.
                const int length = random() % 4 == 0 ? 0 : int(random() % uint32_t(longest + 1));
                // In about one line in sixteen every letter gets a combining acute, so each of its
                // cells holds two code points.
                const bool joined = random() % 16 == 0;
                QString text;
                for (int column = 0; column < length; ++column) {
                    text += QChar(char16_t(u'a' + random() % 26));
                    if (joined)
                        text += QChar(char16_t(0x0301));
                }
                const int colour = int(random() % 8);
                const QByteArray input = "\e[3" + QByteArray::number(colour) + "m" + text.toUtf8() + "\e[0m\r\n";
                engine->feed(input.constData(), size_t(input.size()));
                written += text.isEmpty() ? text : palette[colour] + text;
                // Looking only at the oldest line keeps the cost of each step the same however
                // full the scroll-back is; scrollbackMatches() goes over all of it after the whole
                // batch.
                if (engine->scrollbackSize() > 0 && !matches(-engine->scrollbackSize()))
                    return false;
            }
            return true;
        };

        QVERIFY(writeLines(TerminalEngine::scrollbackCapacity, 3));
        QVERIFY(scrollbackMatches());
        // More than twice the capacity, so each short line from the first batch is replaced and
        // many of the long ones in turn; the 17 extra keep the count off a multiple of the
        // capacity.
        QVERIFY(writeLines(2 * TerminalEngine::scrollbackCapacity + 17, columns));
        QCOMPARE(engine->scrollbackSize(), TerminalEngine::scrollbackCapacity);
        QVERIFY(scrollbackMatches());
        // The height goes up, down and up again. Each time more lines are written than the new
        // screen has rows, so lines a taller screen took back have to pass into the scroll-back
        // once more.
        for (int rows : {40, 3, 300}) {
            engine->resize(rows, columns);
            QVERIFY(writeLines(rows + 123, columns));
            QVERIFY(scrollbackMatches());
        }
    }

    // Inputs that crashed libvterm's own screen layer (an insert-mode line of random bytes once
    // wrote outside the screen) and the fuzzer's seeds, at several sizes and through resizes:
    // every cell stays readable and the cursor stays on the screen.
    void survivesHostileInput_data()
    {
        QTest::addColumn<QString>("file");
        const QDir data(qEnvironmentVariable("QUILLMERE_TEST_DATA") + QStringLiteral("/terminal"));
        const QDir corpus(qEnvironmentVariable("QUILLMERE_SOURCE") + QStringLiteral("/fuzz/corpus/terminal"));
        // A missing folder fails the test here, where it would otherwise just add no rows.
        QVERIFY(data.exists());
        for (const QDir& folder : {data, corpus})
            for (const QString& name : folder.entryList(QDir::Files))
                QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }
    void survivesHostileInput()
    {
        QFETCH(QString, file);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // QSize takes the width first while the engine takes rows first, hence the swapped order
        // in create() and resize().
        for (const QSize size : {QSize(80, 24), QSize(1, 1), QSize(3, 2), QSize(200, 60)}) {
            auto engine = TerminalEngine::create(size.height(), size.width());
            for (int repeat = 0; repeat < 3; ++repeat) {
                engine->feed(bytes.constData(), size_t(bytes.size()));
                // The same bytes are fed three times, and the screen grows by a row and loses a
                // column on the way: 3 columns by 2 rows becomes 2 by 3, then 1 by 4. The limit
                // keeps the 1-column screen from reaching zero.
                engine->resize(size.height() + repeat, qMax(1, size.width() - repeat));
            }
            // The size after the last round, where repeat was 2.
            const int rows = size.height() + 2;
            const int columns = qMax(1, size.width() - 2);
            // The values are not compared: what counts is that every cell can be read, from the
            // oldest scroll-back line, stored while the screen may have been wider, to the bottom
            // row.
            for (int line = -engine->scrollbackSize(); line < rows; ++line)
                for (int column = 0; column < columns; ++column)
                    engine->cell(line, column);
            const QPoint cursor = engine->cursorPosition();
            // The column may equal the number of columns, one past the last cell, but the row must
            // be on the screen.
            QVERIFY(cursor.x() >= 0 && cursor.x() <= columns && cursor.y() >= 0 && cursor.y() < rows);
        }
    }

    // Plain ASCII text takes a shortcut through libvterm's state layer, and character widths
    // come from a cache: the layer must tell the screen store exactly what it tells it without
    // them, callback for callback, over
    // seeded mixes of text and the sequences that change how text lands (wrapping, insert mode,
    // character sets, line sizes, protection, combining and wide characters, margins), over
    // vttest's recorded pages and over the fuzzer's seeds.
    void asciiRunsMatchTheGeneralPath_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QSize>("size");
        // The same mix also runs on a screen of 7 by 3, where nearly every run of text has to wrap
        // and scroll.
        for (const quint32 seed : {1u, 2u, 3u, 4u})
            for (const QSize size : {QSize(80, 24), QSize(7, 3)})
                QTest::addRow("mix %u at %dx%d", seed, size.width(), size.height()) << mixedInput(seed) << size;
        for (const quint32 seed : {1u, 2u})
            for (const QSize size : {QSize(80, 24), QSize(7, 3)})
                QTest::addRow("control sequences %u at %dx%d", seed, size.width(), size.height())
                    << sequenceInput(seed) << size;
        std::mt19937 random(5);
        // The buffer starts uninitialised because the loop below fills every byte of it; both rows
        // then share the one input.
        QByteArray noise(256 * 1024, Qt::Uninitialized);
        for (char& byte : noise)
            byte = char(random());
        for (const QSize size : {QSize(80, 24), QSize(1, 1)})
            QTest::addRow("random bytes at %dx%d", size.width(), size.height()) << noise << size;
        // The listing takes files only and doesn't go into subfolders, so the second folder
        // doesn't add the files of the first again.
        for (const QString& folder : {QStringLiteral("/terminal/vttest"), QStringLiteral("/terminal")}) {
            const QDir dir(qEnvironmentVariable("QUILLMERE_TEST_DATA") + folder);
            // The name is passed as an argument to "%s", so a percent sign in it is not read as a
            // format.
            for (const QString& name : dir.entryList(QDir::Files))
                QTest::addRow("%s", qPrintable(name)) << readAll(dir.filePath(name)) << QSize(80, 24);
        }
        const QDir corpus(qEnvironmentVariable("QUILLMERE_SOURCE") + QStringLiteral("/fuzz/corpus/terminal"));
        for (const QString& name : corpus.entryList(QDir::Files))
            QTest::addRow("%s", qPrintable(name)) << readAll(corpus.filePath(name)) << QSize(80, 24);
    }
    void asciiRunsMatchTheGeneralPath()
    {
        QFETCH(QByteArray, input);
        QFETCH(QSize, size);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(input);
        // The helpers are separate processes that read the file by name, so the bytes must leave
        // this process's buffer before they start. The file is removed when the object goes, after
        // both runs are over.
        file.flush();
        const QString helpers = qEnvironmentVariable("QUILLMERE_BUILD") + QStringLiteral("/tests/");
        const QStringList arguments{file.fileName(), QString::number(size.height()), QString::number(size.width()),
            QStringLiteral("7")};
        const QList<QByteArray> shortcut = trace(helpers + QStringLiteral("vtermTrace"), arguments);
        const QList<QByteArray> reference = trace(helpers + QStringLiteral("vtermTraceReference"), arguments);
        // trace() returns an empty list on failure, and two failed runs would compare as equal
        // without this.
        QVERIFY(!reference.isEmpty());
        // Checked before the loop, which indexes both lists by the length of the reference.
        QCOMPARE(shortcut.size(), reference.size());
        for (qsizetype chunk = 0; chunk < reference.size(); ++chunk)
            QCOMPARE(shortcut[chunk], reference[chunk]);
    }

    // vttest's cursor-movement and screen-feature pages, fed in uneven pieces, look as they were
    // recorded at every stop where vttest waits for Return.
    void vttestPages()
    {
        const QString data = qEnvironmentVariable("QUILLMERE_TEST_DATA") + QStringLiteral("/terminal/");
        const QString name = QStringLiteral("cursor-movement-and-screen-features");
        const QByteArray recording = readAll(data + QStringLiteral("vttest/") + name + QStringLiteral(".bin"));
        const QByteArray recorded = readAll(data + QStringLiteral("pages/") + name + QStringLiteral(".txt"));
        // The recorded file starts each page with a marker line; skipping empty parts drops the
        // piece before the first one.
        const QStringList expected = QString::fromUtf8(recorded).split(QStringLiteral("== page\n"), Qt::SkipEmptyParts);
        QVERIFY(!recording.isEmpty());
        // One engine goes through the whole recording, so each page starts from the state the
        // pages before it left.
        const std::unique_ptr<TerminalEngine> engine = TerminalEngine::create(24, 80);
        QStringList pages;
        for (qsizetype at = 0; at < recording.size();) {
            const qsizetype stop = recording.indexOf("<RETURN>", at);
            // The marker is 8 bytes long and is fed along with the page, so it is part of what the
            // page shows. Whatever follows the last marker makes one final page.
            const qsizetype end = stop < 0 ? recording.size() : stop + 8;
            // Pieces are 1, 18, 35, 52, 69, 25 and so on, 17 to 77 bytes after the first, so
            // sequences and multi-byte characters get cut at changing places. This loop is what
            // moves the position forward; the outer one has no step of its own.
            for (qsizetype piece = 1; at < end; piece = piece % 61 + 17) {
                // The last piece is cut to end at the stop, so nothing of the next page is on the
                // screen when this one is read.
                const qsizetype length = qMin(piece, end - at);
                engine->feed(recording.constData() + at, size_t(length));
                at += length;
            }
            pages += page(*engine, 24, 80);
        }
        QCOMPARE(pages.size(), expected.size());
        for (qsizetype index = 0; index < pages.size(); ++index)
            QCOMPARE(pages[index], expected[index]);
    }

    void modes_data()
    {
        using Shape = TerminalEngine::CursorShape;
        using Mouse = TerminalEngine::MouseMode;
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("cursorVisible");
        QTest::addColumn<Shape>("cursorShape");
        QTest::addColumn<bool>("altScreen");
        QTest::addColumn<bool>("reverseScreen");
        QTest::addColumn<Mouse>("mouseMode");

        // The starting values: the rows below differ from this one in a single property, or come
        // back to it.
        QTest::newRow("fresh") << QByteArray() << true << Shape::block << false << false << Mouse::none;
        QTest::newRow("hidden cursor") << QByteArray("\e[?25l") << false << Shape::block << false << false
                                       << Mouse::none;
        QTest::newRow("underline cursor") << QByteArray("\e[4 q") << true << Shape::underline << false << false
                                          << Mouse::none;
        QTest::newRow("bar cursor") << QByteArray("\e[6 q") << true << Shape::barLeft << false << false
                                    << Mouse::none;
        QTest::newRow("block cursor again") << QByteArray("\e[6 q\e[2 q") << true << Shape::block << false << false
                                            << Mouse::none;
        QTest::newRow("alternate screen") << QByteArray("\e[?1049h") << true << Shape::block << true << false
                                          << Mouse::none;
        QTest::newRow("reverse video") << QByteArray("\e[?5h") << true << Shape::block << false << true
                                       << Mouse::none;
        QTest::newRow("click reports") << QByteArray("\e[?1000h") << true << Shape::block << false << false
                                       << Mouse::click;
        QTest::newRow("drag reports") << QByteArray("\e[?1002h") << true << Shape::block << false << false
                                      << Mouse::drag;
        QTest::newRow("move reports") << QByteArray("\e[?1003h") << true << Shape::block << false << false
                                      << Mouse::move;
        QTest::newRow("reports off") << QByteArray("\e[?1003h\e[?1003l") << true << Shape::block << false << false
                                     << Mouse::none;
    }
    void modes()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, cursorVisible);
        QFETCH(TerminalEngine::CursorShape, cursorShape);
        QFETCH(bool, altScreen);
        QFETCH(bool, reverseScreen);
        QFETCH(TerminalEngine::MouseMode, mouseMode);

        Rig rig;
        rig.feed(input);
        const TerminalEngine& engine = *rig.engine;
        QCOMPARE(engine.cursorVisible(), cursorVisible);
        QCOMPARE(engine.cursorShape(), cursorShape);
        QCOMPARE(engine.altScreen(), altScreen);
        QCOMPARE(engine.reverseScreen(), reverseScreen);
        QCOMPARE(engine.mouseMode(), mouseMode);
        // Asked only when a mode is set, since a row that never touches the mouse may have brought
        // no report. value() gives a default for an index outside the list, so a handler that was
        // never called doesn't read past the end.
        if (mouseMode != TerminalEngine::MouseMode::none)
            QCOMPARE(rig.mouseModes.value(rig.mouseModes.size() - 1), mouseMode);

        // Whatever was set, a reset gives a fresh terminal back.
        rig.engine->reset();
        // These read through the reference taken before the reset, so it is the same engine that
        // must be back at the values of the "fresh" row.
        QVERIFY(engine.cursorVisible());
        QCOMPARE(engine.cursorShape(), TerminalEngine::CursorShape::block);
        QVERIFY(!engine.altScreen());
        QVERIFY(!engine.reverseScreen());
        QCOMPARE(engine.mouseMode(), TerminalEngine::MouseMode::none);
    }

    void lineSizes_data()
    {
        using Half = TerminalEngine::LineSize::Half;
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("doubleWidth");
        QTest::addColumn<Half>("doubleHeight");
        QTest::newRow("normal") << QByteArray("x") << 0 << false << Half::whole;
        QTest::newRow("double width") << QByteArray("\e#6x") << 0 << true << Half::whole;
        QTest::newRow("top half") << QByteArray("\e#3x") << 0 << true << Half::top;
        QTest::newRow("bottom half") << QByteArray("\e#4x") << 0 << true << Half::bottom;
        QTest::newRow("only its own line") << QByteArray("\e#6x\r\ny") << 1 << false << Half::whole;
        // On 3 rows the first two line feeds move the cursor to the bottom and the third scrolls,
        // so "x" is line -1.
        QTest::newRow("kept in the scroll-back") << QByteArray("\e#6x\r\n\n\n") << -1 << true << Half::whole;
        QTest::newRow("made normal again before it scrolls back")
            << QByteArray("\e#6x\e#5\r\n\n\n") << -1 << false << Half::whole;
        QTest::newRow("top half kept in the scroll-back") << QByteArray("\e#3x\r\n\n\n") << -1 << true << Half::top;
    }
    void lineSizes()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, line);
        QFETCH(bool, doubleWidth);
        QFETCH(TerminalEngine::LineSize::Half, doubleHeight);
        Rig rig;
        rig.feed(input);
        const TerminalEngine::LineSize size = rig.engine->lineSize(line);
        QCOMPARE(size.doubleWidth, doubleWidth);
        QCOMPARE(size.doubleHeight, doubleHeight);
    }

    // What the view hands on besides typed text, as the child receives it.
    void answers_data()
    {
        // mode is fed first, then the action is carried out; output is what the action alone must
        // send.
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("cursor position report") << QByteArray("\e[2;5H") << "ask position" << QByteArray("\e[2;5R");
        // In origin mode the position counts from the margins: row 2 of a region starting at row 2
        // is screen row 3, yet the report says 2. The next row shows the same for columns, where 4
        // stands for screen column 6.
        QTest::newRow("cursor position report in origin mode")
            << QByteArray("\e[2;3r\e[?6h\e[2;1H") << "ask position" << QByteArray("\e[2;1R");
        QTest::newRow("origin mode with side margins") << QByteArray("\e[2;3r\e[?69h\e[3;20s\e[?6h\e[1;4H")
                                                       << "ask position" << QByteArray("\e[1;4R");
        QTest::newRow("focus not asked") << QByteArray() << "focus in" << QByteArray();
        QTest::newRow("focus in") << QByteArray("\e[?1004h") << "focus in" << QByteArray("\e[I");
        QTest::newRow("focus out") << QByteArray("\e[?1004h") << "focus out" << QByteArray("\e[O");
        QTest::newRow("wheel up") << QByteArray("\e[?1000h\e[?1006h") << "wheel up" << QByteArray("\e[<64;3;2M");
        // The wheel buttons report as 64 and 65 and Control adds 16, so wheel down with Control is
        // 81. Row 1 and column 2, counted from zero, go out column first and from one, as 3;2.
        QTest::newRow("wheel down, control") << QByteArray("\e[?1000h\e[?1006h") << "wheel down control"
                                             << QByteArray("\e[<81;3;2M");
        // The press goes out first, at the top left corner, where the pointer has not moved yet;
        // the motion adds 32 to the button's 0.
        QTest::newRow("motion while dragging") << QByteArray("\e[?1002h\e[?1006h") << "drag"
                                               << QByteArray("\e[<0;1;1M\e[<32;3;2M");
        QTest::newRow("motion not asked") << QByteArray("\e[?1000h\e[?1006h") << "move" << QByteArray();
        QTest::newRow("alt character") << QByteArray() << "alt a" << QByteArray("\ea");
        QTest::newRow("letter is not a key") << QByteArray() << "key a" << QByteArray();
    }
    void answers()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, action);
        QFETCH(QByteArray, output);
        Rig rig;
        rig.feed(mode);
        // Drops anything sent while the mode was being set up, so that only the answer to the
        // action is compared.
        rig.output.clear();
        TerminalEngine& engine = *rig.engine;
        if (action == "ask position") {
            rig.feed("\e[6n");
        } else if (action == "focus in") {
            engine.focusIn();
        } else if (action == "focus out") {
            engine.focusOut();
        } else if (action.startsWith("wheel")) {
            // Gives the wheel event its position. Click reports don't include motion, as the
            // "move" row shows, so this sends nothing itself.
            engine.mouseMove(1, 2, Qt::NoModifier);
            engine.mouseButton(action.contains("up") ? 4 : 5, true,
                action.contains("control") ? Qt::ControlModifier : Qt::NoModifier);
        } else if (action == "drag") {
            engine.mouseButton(1, true, Qt::NoModifier);
            engine.mouseMove(1, 2, Qt::NoModifier);
        } else if (action == "move") {
            engine.mouseMove(1, 2, Qt::NoModifier);
        } else if (action == "alt a") {
            engine.character('a', Qt::AltModifier);
        } else if (action == "key a") {
            // The false return says the key was not taken, and the empty output below that nothing
            // was sent for it; a letter is handed on through character() instead.
            QVERIFY(!engine.key(Qt::Key_A, Qt::NoModifier));
        }
        QCOMPARE(rig.output, output);
    }
};

// Runs with a QCoreApplication, so no display is needed. The class is declared in a source file
// and has Q_OBJECT, so the generated moc code has to be included at the end of it.
QTEST_GUILESS_MAIN(TestTerminalEngine)
#include "tst_terminalEngine.moc"
