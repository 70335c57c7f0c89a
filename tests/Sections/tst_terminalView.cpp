/*
 * Tests the terminal's emulation and drawing without a shell behind it. A test fixes a view's grid
 * with sizeTo(), hands it bytes through feed(), then reads back cells, lines, cursor and
 * scroll-back, or renders the view into an image and looks at its pixels. The grid comes first
 * because the number of lines that scroll off depends on it. Views are local to their test, so the
 * one thing shared is the system clipboard, which the copy test clears before using it. The last
 * test watches paint events instead.
 */
#include "Sections/Terminal/TerminalView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

// The emulation on its own: bytes are fed in as a program would write them.
class TestTerminalView : public QObject {
    Q_OBJECT
private:
    // A view of exactly `columns` × `rows` cells, shown so that it hears of its size at once.
    static void sizeTo(TerminalView& view, int columns, int rows)
    {
        view.show();
        const QSizeF cell = view.cellSize();
        // Rounded up, as cell sizes may be fractional: at 8.4 a cell, 21 columns need 176.4, and
        // 176 pixels would hold only 20 whole cells.
        view.resize(qCeil(columns * cell.width()), qCeil(rows * cell.height()));
        QCOMPARE(view.columns(), columns);
        QCOMPARE(view.rows(), rows);
    }

private Q_SLOTS:
    void cells_data()
    {
        // Points here are column first and count from 0, while cellAt() takes the row first, so
        // cells() passes y before x.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QPoint>("at"); // column, row
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("attributes"); // b i u r
        QTest::addColumn<QPoint>("cursor");

        const QColor fg(200, 200, 200);
        const QColor bg(10, 10, 10);
        QTest::newRow("plain") << QByteArray("hello") << QPoint(1, 0) << "e" << fg << bg << "" << QPoint(5, 0);
        // The escape sequence counts from 1 and names the row first: 5;10 is row 4, column 9, and
        // the cursor ends one column further.
        QTest::newRow("cursor address") << QByteArray("\e[5;10HX") << QPoint(9, 4) << "X" << fg << bg << ""
                                        << QPoint(10, 4);
        QTest::newRow("line feed and return") << QByteArray("ab\r\ncd") << QPoint(1, 1) << "d" << fg << bg << ""
                                              << QPoint(2, 1);
        QTest::newRow("bold italic underline") << QByteArray("\e[1;3;4mx") << QPoint(0, 0) << "x" << fg << bg
                                               << "biu" << QPoint(1, 0);
        QTest::newRow("reverse") << QByteArray("\e[7mx") << QPoint(0, 0) << "x" << bg << fg << "r" << QPoint(1, 0);
        // 31 and 42 pick entries 1 and 2 of the palette that cells() installs. Its channels have
        // 16 bits, and dividing by 257 gives the 8-bit value: 61602 / 257 is 239.7, rounded to
        // 240.
        QTest::newRow("palette index") << QByteArray("\e[31;42mx") << QPoint(0, 0) << "x" << QColor(240, 84, 79)
                                       << QColor(92, 204, 107) << "" << QPoint(1, 0);
        QTest::newRow("bright index") << QByteArray("\e[94mx") << QPoint(0, 0) << "x" << QColor(133, 184, 255)
                                      << bg << "" << QPoint(1, 0);
        // Indexes 16 to 231 form a colour cube, 16 + 36r + 6g + b with steps 0 to 5: 196 is r = 5
        // alone, 21 is b = 5 alone, and step 5 is 255.
        QTest::newRow("256 colours") << QByteArray("\e[38;5;196;48;5;21mx") << QPoint(0, 0) << "x"
                                     << QColor(255, 0, 0) << QColor(0, 0, 255) << "" << QPoint(1, 0);
        // Indexes from 232 on are greys, 8 + 10 * (index - 232), so 244 gives 8 + 120 = 128.
        QTest::newRow("grey ramp") << QByteArray("\e[38;5;244mx") << QPoint(0, 0) << "x" << QColor(128, 128, 128)
                                   << bg << "" << QPoint(1, 0);
        QTest::newRow("true colour") << QByteArray("\e[38;2;1;2;3;48;2;250;251;252mx") << QPoint(0, 0) << "x"
                                     << QColor(1, 2, 3) << QColor(250, 251, 252) << "" << QPoint(1, 0);
        QTest::newRow("reset attributes") << QByteArray("\e[1;31mx\e[0my") << QPoint(1, 0) << "y" << fg << bg << ""
                                          << QPoint(2, 0);
        // The three bytes are one character two columns wide, so the cursor ends at 1 + 2 + 1 = 4.
        // The literal is split because b is a hex digit and would join the escape before it.
        QTest::newRow("wide character") << QByteArray("a\xe4\xb8\xad" "b") << QPoint(1, 0) << "中" << fg << bg << ""
                                        << QPoint(4, 0);
        QTest::newRow("combining mark") << QByteArray("e\xcc\x81") << QPoint(0, 0) << "e\u0301" << fg << bg << ""
                                        << QPoint(1, 0);
        // Erasing fills with the background set at that moment, palette entry 4, not with the
        // default one, and leaves the cursor where the return put it.
        QTest::newRow("erase in line keeps background") << QByteArray("abc\e[44m\r\e[K") << QPoint(2, 0) << " " << fg
                                                        << QColor(89, 153, 255) << "" << QPoint(0, 0);
        // 67 - 16 = 51 = 1 * 36 + 2 * 6 + 3. The cube's steps are uneven, 0, 95, 135, 175, 215,
        // 255, so steps 1, 2, 3 give (95, 135, 175).
        QTest::newRow("cube") << QByteArray("\e[48;5;67mx") << QPoint(0, 0) << "x" << fg << QColor(95, 135, 175) << ""
                              << QPoint(1, 0);
        QTest::newRow("reverse screen") << QByteArray("\e[?5hx") << QPoint(0, 0) << "x" << bg << fg << "r"
                                        << QPoint(1, 0);
    }
    void cells()
    {
        QFETCH(QByteArray, input);
        QFETCH(QPoint, at);
        QFETCH(QString, text);
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(QString, attributes);
        QFETCH(QPoint, cursor);

        TerminalView view;
        sizeTo(view, 40, 10);
        view.setColors(QColor(200, 200, 200), QColor(10, 10, 10), QColor(0, 0, 255));
        // Entries that no checked cell uses stay zero, which is black; a new row with another
        // index needs its entry set here too.
        std::array<TerminalView::PaletteColor, 16> palette{};
        palette[1] = {61602, 21626, 20315}; // 0.94 0.33 0.31
        palette[2] = {23592, 52428, 27524}; // 0.36 0.8 0.42
        palette[4] = {22937, 39321, 65535}; // 0.35 0.6 1.0
        palette[12] = {34078, 47185, 65535}; // 0.52 0.72 1.0
        view.installPalette(palette);
        view.feed(input);

        const TerminalView::Cell cell = view.cellAt(at.y(), at.x());
        QCOMPARE(cell.text, text);
        QCOMPARE(cell.foreground, foreground);
        QCOMPARE(cell.background, background);
        QCOMPARE(cell.bold, attributes.contains('b'));
        QCOMPARE(cell.italic, attributes.contains('i'));
        QCOMPARE(cell.underline, attributes.contains('u'));
        QCOMPARE(cell.reverse, attributes.contains('r'));
        QCOMPARE(view.cursorPosition(), cursor);
    }

    void wideCharacterTakesTwoCells()
    {
        TerminalView view;
        sizeTo(view, 10, 3);
        view.feed("\xe4\xb8\xad\xe6\x96\x87!");
        QCOMPARE(view.cellAt(0, 0).width, 2);
        QCOMPARE(view.cellAt(0, 1).width, 0);
        QCOMPARE(view.cellAt(0, 2).text, QStringLiteral("文"));
        QCOMPARE(view.lineText(0), QStringLiteral("中文!"));
    }

    void scrollbackKeepsLinesThatLeftTheScreen()
    {
        TerminalView view;
        sizeTo(view, 20, 5);
        // The last line gets no line break, so 12 lines on 5 rows push out 12 - 5 = 7; a break at
        // the end would push out one more.
        for (int i = 1; i <= 12; ++i)
            view.feed(QByteArray("line ") + QByteArray::number(i) + (i < 12 ? "\r\n" : ""));
        QCOMPARE(view.scrollbackLines(), 7);
        QCOMPARE(view.lineText(-7), QStringLiteral("line 1"));
        QCOMPARE(view.lineText(-1), QStringLiteral("line 7"));
        QCOMPARE(view.lineText(0), QStringLiteral("line 8"));
        QCOMPARE(view.lineText(4), QStringLiteral("line 12"));

        // Growing the screen brings lines back; shrinking it puts them away again.
        sizeTo(view, 20, 8);
        QCOMPARE(view.scrollbackLines(), 4);
        QCOMPARE(view.lineText(0), QStringLiteral("line 5"));
        sizeTo(view, 20, 5);
        QCOMPARE(view.lineText(4), QStringLiteral("line 12"));
        QCOMPARE(view.lineText(-1), QStringLiteral("line 7"));
    }

    void scrollbackIsARingOfFixedSize()
    {
        TerminalView view;
        sizeTo(view, 12, 2);
        QByteArray input;
        // Enough to run past the capacity. The last break leaves an empty row below the final
        // line, so all lines but that one scroll off, capacity + 249 of them, and the oldest 249
        // are dropped.
        const int total = TerminalView::scrollbackCapacity + 250;
        for (int i = 1; i <= total; ++i)
            input += "n" + QByteArray::number(i) + "\r\n";
        view.feed(input);
        QCOMPARE(view.scrollbackLines(), TerminalView::scrollbackCapacity);
        // The final line is still on the screen, so row -k holds number total - k, and the oldest
        // line kept is n250.
        QCOMPARE(view.lineText(-1), QStringLiteral("n%1").arg(total - 1));
        QCOMPARE(view.lineText(-TerminalView::scrollbackCapacity),
            QStringLiteral("n%1").arg(total - TerminalView::scrollbackCapacity));
    }

    void wheelScrollsThroughTheScrollback()
    {
        TerminalView view;
        sizeTo(view, 20, 4);
        for (int i = 1; i <= 10; ++i)
            view.feed(QByteArray("line ") + QByteArray::number(i) + "\r\n");
        QCOMPARE(view.scrollbackLines(), 7);

        const auto wheel = [&](int delta) {
            QWheelEvent event(QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &event);
        };
        // One notch is 120 and moves three lines. Five more would make 3 + 15 = 18, but the offset
        // stops at the 7 lines there are; scrolling down stops at 0.
        wheel(120);
        QCOMPARE(view.scrollOffset(), 3);
        wheel(120 * 5);
        QCOMPARE(view.scrollOffset(), 7);
        // A new line while reading the scroll-back does not move what is shown.
        view.feed("line 11\r\n");
        // The offset counts up from the bottom, so it has to grow by the one line that left the
        // screen for the same text to stay in sight.
        QCOMPARE(view.scrollOffset(), 8);
        wheel(-120 * 10);
        QCOMPARE(view.scrollOffset(), 0);

        // In a full-screen program there is no scroll-back to move through.
        view.feed("\e[?1049h");
        wheel(120);
        QCOMPARE(view.scrollOffset(), 0);
    }

    void resetReturnsToAFreshTerminal()
    {
        TerminalView view;
        sizeTo(view, 20, 3);
        view.setColors(QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3));
        std::array<TerminalView::PaletteColor, 16> palette{};
        palette[1] = {65535, 0, 0};
        view.installPalette(palette);
        view.feed("a\r\nb\r\nc\r\nd\e[?25l\e[?1000h\e[?5h\e[31m");
        QVERIFY(view.scrollbackLines() > 0);

        view.resetTerminal();
        QCOMPARE(view.scrollbackLines(), 0);
        QCOMPARE(view.lineText(0), QString());
        QCOMPARE(view.cursorPosition(), QPoint(0, 0));
        // The plain x shows that the red pen and the reversed screen are gone; the red y shows
        // that the palette, like the colours from setColors(), outlives the reset.
        view.feed("x\e[31my");
        QCOMPARE(view.cellAt(0, 0).foreground, QColor(1, 1, 1));
        QCOMPARE(view.cellAt(0, 0).background, QColor(2, 2, 2));
        QCOMPARE(view.cellAt(0, 1).foreground, QColor(255, 0, 0));
    }

    void mouseSelectsAndCopies()
    {
        TerminalView view;
        sizeTo(view, 20, 4);
        view.feed("first line\r\nsecond line");
        const QSizeF cell = view.cellSize();
        const auto at = [&](int column, int row) {
            return QPoint(qRound(column * cell.width()), qRound((row + 0.5) * cell.height()));
        };
        QTest::mousePress(&view, Qt::LeftButton, {}, at(6, 0));
        QTest::mouseMove(&view, at(6, 1));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at(6, 1));
        // Cells from column 6 to the end of row 0, then columns 0 to 5 of row 1. The blank cells
        // after the first part are left out, and a line feed joins the rows.
        QCOMPARE(view.selectedText(), QStringLiteral("line\nsecond"));

        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line\nsecond"));
    }

    void drawsCellsAndCursor()
    {
        TerminalView view;
        sizeTo(view, 20, 3);
        view.setColors(QColor(230, 230, 230), QColor(14, 14, 14), QColor(0, 0, 255));
        view.feed("\e[48;2;255;0;0m  \e[0m ok");
        // Twice the view's size at a pixel ratio of 2, as on a dense screen; positions in cells
        // are therefore doubled to find their image pixels.
        QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        view.render(&image);
        const QSizeF cell = view.cellSize();
        const auto pixel = [&](qreal column, qreal row) {
            return image.pixelColor(qRound(column * cell.width() * 2), qRound(row * cell.height() * 2));
        };
        QCOMPARE(pixel(1, 0.5), QColor(255, 0, 0));
        QCOMPARE(pixel(10, 2.5), QColor(14, 14, 14));
        // An unfocused cursor is an outline round cell 5.
        QCOMPARE(image.pixelColor(qRound(5 * cell.width() * 2) + 1, qRound(cell.height())), QColor(0, 0, 255));
    }

    // Whatever a cell holds is drawn on that cell: two marks on one letter (the font attaches one
    // of them only), and characters no font has, one box per cell.
    void cellInkStaysInItsCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cells");
        QTest::newRow("two marks") << "a\u0308\u0323" << 1;
        QTest::newRow("Vietnamese") << "e\u0323\u0302" << 1;
        QTest::newRow("missing letter and vowel sign") << "\u0f40\u0f72" << 1;
    }
    void cellInkStaysInItsCell()
    {
        QFETCH(QString, text);
        QFETCH(int, cells);
        TerminalView view;
        sizeTo(view, 10, 2);
        view.setColors(QColor(255, 255, 255), QColor(0, 0, 0), QColor(0, 0, 255));
        // The cursor is hidden because its outline would count as ink. The background is pure
        // black, so even the faint edge of a glyph shows as a grey above 0.
        view.feed("\e[?25l" + text.toUtf8());
        QCOMPARE(view.cursorPosition(), QPoint(cells, 0));
        QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        view.render(&image);
        const QSizeF cell = view.cellSize();
        // Looks at row 0 and skips a pixel that two cells share: with cells 16.8 image pixels
        // wide, cell 0 ends before pixel 16 and cell 1 starts at 17, so pixel 16 counts for
        // neither.
        const auto inked = [&](qreal from, qreal to) {
            for (int y = 0; y < qFloor(cell.height() * 2); ++y)
                for (int x = qCeil(from * cell.width() * 2); x < qFloor(to * cell.width() * 2); ++x)
                    if (qGray(image.pixel(x, y)) > 0)
                        return true;
            return false;
        };
        QVERIFY(inked(0, cells));
        QVERIFY(!inked(cells, 10));
    }

    // A wide character no font has is one clear box across its two cells, as a terminal draws it,
    // at the normal scale as on a dense screen: three of them are three boxes, each about two
    // cells wide, their lines drawn at full strength (the font's own box drew hairlines that,
    // at the normal scale, showed as bars).
    void missingWideCharacterIsOneBox_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("normal") << 1;
        QTest::newRow("dense") << 2;
    }
    void missingWideCharacterIsOneBox()
    {
        QFETCH(int, scale);
        TerminalView view;
        sizeTo(view, 10, 2);
        view.setColors(QColor(255, 255, 255), QColor(0, 0, 0), QColor(0, 0, 255));
        view.feed("\e[?25l" + QString::fromUcs4(U"\U00030001\U00030002\U00030003", 3).toUtf8());
        QCOMPARE(view.cursorPosition(), QPoint(6, 0));
        QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        view.render(&image);
        const QSizeF cell = view.cellSize() * scale;
        // Only more than half strength counts as a line here, so a thin line smoothed into a faint
        // grey is not taken for an edge.
        const auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) > 128; };
        const auto column = [&](int x) {
            for (int y = 0; y < qFloor(cell.height()); ++y)
                if (inked(x, y))
                    return true;
            return false;
        };
        // The boxes as runs of inked pixel columns along the row: where each starts and ends.
        QList<std::pair<int, int>> boxes;
        // A column next to the last inked one lengthens that run, any other starts a new one: 2 to
        // 14 and 18 to 30 are two runs. Boxes that touched would merge and make the count too
        // small.
        for (int x = 0; x < image.width(); ++x) {
            if (!column(x))
                continue;
            if (boxes.isEmpty() || boxes.last().second != x - 1)
                boxes.append({x, x});
            boxes.last().second = x;
        }
        QCOMPARE(boxes.size(), 3);
        for (qsizetype box = 0; box < boxes.size(); ++box) {
            const auto [left, right] = boxes[box];
            QVERIFY(left >= box * 2 * cell.width());
            QVERIFY(right < (box + 1) * 2 * cell.width());
            QVERIFY(right - left > cell.width());
            // Closed: its edges are inked from end to end.
            int top = 0;
            // The top and bottom are found along the left edge, which has ink because the run
            // starts there. Then all four sides are followed pixel by pixel, and a single gap
            // fails.
            while (top < cell.height() && !inked(left, top))
                ++top;
            int bottom = qFloor(cell.height()) - 1;
            while (bottom > top && !inked(left, bottom))
                --bottom;
            QVERIFY(bottom - top > cell.height() / 3);
            for (int y = top; y <= bottom; ++y)
                QVERIFY(inked(left, y) && inked(right, y));
            for (int x = left; x <= right; ++x)
                QVERIFY(inked(x, top) && inked(x, bottom));
        }
    }

    // The button row above the view fades translucently and repaints strips of it; new output
    // must still reach the screen as a whole frame.
    void pendingFrameSurvivesAPartialPaint()
    {
        TerminalView view;
        sizeTo(view, 20, 4);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Counts the paints that cover the whole view: nothing of it may be left once the painted
        // region is taken away. Returning false passes the event on, so the view still paints
        // itself.
        struct PaintWatch : QObject {
            QRect whole;
            int wholePaints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint
                    && QRegion(whole).subtracted(static_cast<QPaintEvent*>(event)->region()).isEmpty())
                    ++wholePaints;
                return false;
            }
        } watch;
        watch.whole = view.rect();
        view.installEventFilter(&watch);
        // Paints still waiting from the showing are let through before the count is zeroed, or one
        // of them could be taken for the new frame.
        QCoreApplication::processEvents();
        watch.wholePaints = 0;

        view.feed("\e[H\e[2J$ ");
        // repaint() paints this strip at once, before the event loop runs again. If that used up
        // the frame the new output asked for, no whole paint would follow and the wait would run
        // out after 2000 ms.
        view.repaint(QRect(0, 0, view.width(), 6));
        QVERIFY(QTest::qWaitFor([&] { return watch.wholePaints > 0; }, 2000));
    }
};

QTEST_MAIN(TestTerminalView)
#include "tst_terminalView.moc"
