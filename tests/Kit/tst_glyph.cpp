/*
 * Tests the glyphs from their number programs to their pixels. A program is a flat run of numbers,
 * each opcode followed by its operands, on a grid of 24 units; GlyphShape fits it into a rectangle
 * as a path, and Sign is the widget that shows it. The first cases read the programs and paths
 * directly, the later ones measure ink in rendered images. Render::toImage gives two device pixels
 * per point, so positions in grid units are multiplied by size / 24 * 2 before a pixel is read.
 */
#include "Kit/Glyph.h"
#include "Kit/GlyphShape.h"
#include "Kit/Sign.h"

#include "fakes/Render.h"

#include <QGridLayout>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Turns a program written as text into numbers; runs of blanks count as one separator.
QList<double> parse(const QString& text)
{
    QList<double> numbers;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        numbers.append(word.toDouble());
    return numbers;
}

// Sum of the ink's opacity along one column of device pixels, in logical units: the thickness
// of a horizontal stroke crossing that column.
double inkAcross(const QImage& image, int column, int fromRow, int toRow)
{
    // Summing opacity rather than counting pixels keeps soft edges exact: a row covered by half
    // adds 0.5.
    double sum = 0;
    for (int y = fromRow; y < toRow; ++y)
        sum += qAlpha(image.pixel(column, y)) / 255.0;
    return sum / image.devicePixelRatio();
}

// The same measure along one row of device pixels, giving the width of whatever ink crosses it.
double inkAlong(const QImage& image, int row, int fromColumn, int toColumn)
{
    double sum = 0;
    for (int x = fromColumn; x < toColumn; ++x)
        sum += qAlpha(image.pixel(x, row)) / 255.0;
    return sum / image.devicePixelRatio();
}

}

class TestGlyph : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programLengths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        const QList<QPair<const char*, int>> lengths = {{"home", 42}, {"music", 76}, {"calendar", 62},
            {"tray", 56}, {"clipboard", 73}, {"spark", 50}, {"terminal", 59}, {"grid", 176}, {"gear", 129},
            {"prev", 20}, {"next", 20}, {"pause", 88}, {"play", 10}, {"shuffle", 48}, {"air", 58},
            {"laptop", 50}, {"headphones", 111}, {"file", 49}, {"image", 91}, {"link", 60}, {"plus", 12},
            {"reset", 40}, {"swap", 18}, {"volume", 46}, {"mute", 31}, {"sliders", 88}, {"left", 9},
            {"right", 9}, {"close", 12}, {"trash", 56}, {"display", 56}, {"speaker", 82}, {"search", 38},
            {"list", 36}, {"minus", 6}, {"eraser", 42}};
        // A glyph added without a row in this table fails here instead of going untested.
        QCOMPARE(lengths.size(), Glyphs::count);
        for (const auto& [name, length] : lengths)
            QTest::newRow(name) << QString::fromLatin1(name) << length;
    }
    // Every program has the length of its design and is complete: each instruction has all of
    // its operands, and every point lies on the 24-unit grid.
    void programLengths()
    {
        QFETCH(QString, name);
        QFETCH(int, length);
        const std::optional<Glyph> glyph = Glyphs::named(name);
        QVERIFY(glyph);
        QCOMPARE(Glyphs::name(*glyph), name);
        const std::span<const double> program = Glyphs::numbers(*glyph);
        QCOMPARE(int(program.size()), length);
        // Index of the current opcode. The walk jumps from opcode to opcode, so one wrong operand
        // count would make it read a coordinate as an opcode.
        size_t i = 0;
        while (i < program.size()) {
            const double opcode = program[i];
            QVERIFY2(opcode == 0 || opcode == 1 || opcode == 2 || opcode == 3, qPrintable(QString::number(i)));
            // Move (0) and line (1) take one point, a curve (2) takes two control points and its
            // end, and close (3) takes nothing.
            const size_t operands = opcode == 2 ? 6 : opcode == 3 ? 0 : 2;
            // i + operands is the index of the last operand, so it has to lie inside the program
            // before the loop below reads it.
            QVERIFY(i + operands < program.size());
            for (size_t k = 1; k <= operands; ++k)
                QVERIFY(program[i + k] >= 0 && program[i + k] <= 24);
            // For play the steps are 3, 3, 3 and 1, which ends exactly at its length of 10.
            i += 1 + operands;
        }
        QCOMPARE(i, program.size());
    }

    // Some programs are spelled out number by number, since a wrong coordinate can leave both
    // length and grid range intact.
    void writtenPrograms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("program");
        QTest::newRow("play") << "play" << "0 8 5 1 8 19 1 19 12 3";
        QTest::newRow("prev") << "prev" << "0 19 6 1 19 18 1 11 12 3 0 11 6 1 11 18 1 3 12 3";
        QTest::newRow("close") << "close" << "0 6.5 6.5 1 17.5 17.5 0 17.5 6.5 1 6.5 17.5";
        QTest::newRow("minus") << "minus" << "0 6 12 1 18 12";
        QTest::newRow("home") << "home"
                              << "0 4 11 1 12 4.5 1 20 11 1 20 19 2 20 19.552 19.552 20 19 20 1 15 20 1 15 14 "
                                 "1 9 14 1 9 20 1 5 20 2 4.448 20 4 19.552 4 19 3";
        // Four curves make a circle of radius 6 about (11, 11), closed before the handle is drawn
        // as a subpath of its own.
        QTest::newRow("search") << "search"
                                << "0 17 11 2 17 14.314 14.314 17 11 17 2 7.686 17 5 14.314 5 11 2 5 7.686 "
                                   "7.686 5 11 5 2 14.314 5 17 7.686 17 11 3 0 15.5 15.5 1 20 20";
        // The last three subpaths are lines only 0.01 long; their round caps turn them into the
        // dots before the rows.
        QTest::newRow("list") << "list"
                              << "0 8.5 7 1 20 7 0 8.5 12 1 20 12 0 8.5 17 1 20 17 0 4.5 7 1 4.51 7 0 4.5 12 "
                                 "1 4.51 12 0 4.5 17 1 4.51 17";
    }
    void writtenPrograms()
    {
        QFETCH(QString, name);
        QFETCH(QString, program);
        const std::span<const double> numbers = Glyphs::numbers(*Glyphs::named(name));
        QCOMPARE(QList<double>(numbers.begin(), numbers.end()), parse(program));
    }

    // Lookup is exact: letter case and blanks count, and an unknown name gives an empty optional.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("home") << "home" << true;
        QTest::newRow("eraser") << "eraser" << true;
        QTest::newRow("capital") << "Home" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing blank") << "home " << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QCOMPARE(Glyphs::named(name).has_value(), known);
    }

    // The scale is the shorter side over 24 and the rest of the longer side is split evenly. In a
    // 48 by 24 rectangle the scale is 1 and the left margin 12, so the cross's first point, (6.5,
    // 6.5), lands on (18.5, 6.5).
    void fittedPath_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::newRow("wide: centred, scale 1") << QRectF(0, 0, 48, 24) << QPointF(18.5, 6.5) << QPointF(29.5, 17.5);
        QTest::newRow("tall: centred, scale 1") << QRectF(0, 0, 24, 48) << QPointF(6.5, 18.5) << QPointF(17.5, 29.5);
        // At scale 2 the point (6.5, 6.5) becomes (13, 13), and the rectangle's corner moves it to
        // (23, 33).
        QTest::newRow("scale 2, offset") << QRectF(10, 20, 48, 48) << QPointF(23, 33) << QPointF(45, 55);
    }
    void fittedPath()
    {
        QFETCH(QRectF, rect);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        const QPainterPath path = GlyphShape{Glyph::close}.path(rect);
        // The cross is two separate lines, each a move and a line element.
        QCOMPARE(path.elementCount(), 4);
        QVERIFY(path.elementAt(0).isMoveTo());
        QCOMPARE(QPointF(path.elementAt(0)), from);
        QCOMPARE(QPointF(path.elementAt(1)), to);
    }

    // With a scale of 0 every point, curve controls included, falls on the rectangle's centre; a
    // NaN or a leftover offset would show here.
    void zeroRectCollapsesToCentre()
    {
        for (Glyph glyph : Glyphs::all()) {
            const QPainterPath path = GlyphShape{glyph}.path(QRectF(7, 9, 0, 0));
            for (int i = 0; i < path.elementCount(); ++i)
                QCOMPARE(QPointF(path.elementAt(i)), QPointF(7, 9));
        }
    }

    // The reader has to cope with any list of numbers. An instruction short of operands adds
    // nothing, while what came before it stays in the path.
    void truncatedAndOddPrograms_data()
    {
        QTest::addColumn<QList<double>>("program");
        QTest::addColumn<int>("elements");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("empty") << QList<double>{} << 0;
        QTest::newRow("one subpath") << QList<double>{0, 1, 1, 1, 5, 5} << 2;
        QTest::newRow("line lacks y") << QList<double>{0, 1, 1, 1, 5} << 1;
        // A curve needs six numbers and only four follow, so just the move remains.
        QTest::newRow("curve lacks its end") << QList<double>{0, 1, 1, 2, 1, 2, 3, 4} << 1;
        QTest::newRow("lone opcode") << QList<double>{0, 1, 1, 1} << 1;
        // 1.9 is cut to 1 and draws a line; rounding would make it a curve without enough
        // operands, leaving 1 element.
        QTest::newRow("opcode truncated") << QList<double>{0, 1, 1, 1.9, 5, 5} << 2;
        // Closing adds a line back to the subpath's start, which is the third element.
        QTest::newRow("any other opcode closes") << QList<double>{0, 1, 1, 1, 5, 5, 7} << 3;
        // Converting NaN to an integer is undefined in C++, so it needs handling of its own before
        // any such conversion.
        QTest::newRow("NaN closes") << QList<double>{0, 1, 1, 1, 5, 5, nan} << 3;
    }
    void truncatedAndOddPrograms()
    {
        QFETCH(QList<double>, program);
        QFETCH(int, elements);
        const QPainterPath path = GlyphShape::path(program, QRectF(0, 0, 24, 24));
        QCOMPARE(path.elementCount(), elements);
    }

    void filledAndStroked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("inside");
        // A point inside a closed outline: ink only when the glyph is filled.
        QTest::newRow("play filled") << "play" << 20.0 << true;
        QTest::newRow("pause filled") << "pause" << 20.0 << true;
        QTest::newRow("speaker stroked") << "speaker" << 20.0 << false;
        QTest::newRow("air triangle stroked") << "air" << 24.0 << false;
    }
    void filledAndStroked()
    {
        QFETCH(QString, name);
        QFETCH(double, size);
        QFETCH(bool, inside);
        Sign sign(*Glyphs::named(name), size);
        const QImage image = Render::toImage(sign);
        // play: the triangle's centroid (11.7, 12); pause: inside the left bar (8.5, 12);
        // speaker: inside the cabinet beside the cone (8, 8); air: inside the triangle (12, 18).
        const QHash<QString, QPointF> probes = {{"play", {11.7, 12}}, {"pause", {8.5, 12}}, {"speaker", {8, 8}},
            {"air", {12, 18}}};
        // Grid units to device pixels: for pause at 20, (8.5, 12) becomes about (14.2, 20), which
        // rounds to pixel (14, 20).
        const QPointF probe = probes.value(name) * size / 24 * 2;
        // The limit of 200 asks for nearly full ink in a filled glyph; a stroked one must stay at
        // or below it.
        QCOMPARE(qAlpha(image.pixel(probe.toPoint())) > 200, inside);
    }

    void strokeWidthFollowsSize_data()
    {
        QTest::addColumn<double>("size");
        QTest::newRow("24") << 24.0;
        QTest::newRow("12") << 12.0;
    }
    // home's bottom edge runs along y 20 from x 5 to 9: the ink across it is 1.7 grid units thick.
    void strokeWidthFollowsSize()
    {
        QFETCH(double, size);
        QCOMPARE(Sign::strokeWidth(size), size * 1.7 / 24);
        Sign sign(Glyph::home, size);
        const QImage image = Render::toImage(sign);
        const double scale = size / 24 * 2;
        // Column 7 lies between the house's left wall and its door, and starting at row 17 leaves
        // the roof out, so the bottom edge is the only ink counted. At size 24 that is pixel
        // column 14 from row 34 down, with 1.7 points expected.
        const double ink = inkAcross(image, int(7 * scale), int(17 * scale), image.height());
        QVERIFY2(std::abs(ink - Sign::strokeWidth(size)) < 0.15, qPrintable(QString::number(ink)));
    }

    // A 0.01-unit line with round caps is a round dot as wide as the stroke, across and along.
    void dotsAreRound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPointF>("dot");
        QTest::newRow("list") << "list" << QPointF(4.5, 7);
        QTest::newRow("speaker") << "speaker" << QPointF(12, 7.5);
    }
    void dotsAreRound()
    {
        QFETCH(QString, name);
        QFETCH(QPointF, dot);
        const double size = 48;
        Sign sign(*Glyphs::named(name), size);
        const QImage image = Render::toImage(sign);
        const QPoint centre = (dot * size / 24 * 2).toPoint();
        // 2.5 grid units each way, 10 pixels at this size. That takes in the whole dot, whose
        // radius is 0.85 units, yet stops at x 7 in list, short of the row's line, whose cap
        // begins at 7.65.
        const int reach = int(size / 24 * 2 * 2.5);
        const double across = inkAcross(image, centre.x(), centre.y() - reach, centre.y() + reach);
        const double along = inkAlong(image, centre.y(), centre.x() - reach, centre.x() + reach);
        const double width = Sign::strokeWidth(size);
        QVERIFY2(std::abs(across - width) < 0.25, qPrintable(QString::number(across)));
        QVERIFY2(std::abs(along - width) < 0.25, qPrintable(QString::number(along)));
    }

    // The contact sheet: every glyph at 48 and at 16, white on the island's black, for a person
    // to compare with the glyphs' descriptions. Every cell has ink, and no two glyphs of a size
    // look alike.
    void contactSheet()
    {
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        sheet.setPalette(QPalette(Qt::black));
        auto* layout = new QGridLayout(&sheet);
        layout->setSpacing(12);
        QList<Sign*> signs;
        int i = 0;
        for (Glyph glyph : Glyphs::all()) {
            signs.append(new Sign(glyph, 48, &sheet));
            signs.append(new Sign(glyph, 16, &sheet));
            // Each group of nine glyphs takes two grid rows, the large signs above the small ones:
            // the tenth glyph, with i = 9, goes to rows 2 and 3 in column 0.
            layout->addWidget(signs.at(signs.size() - 2), (i / 9) * 2, i % 9, Qt::AlignCenter);
            layout->addWidget(signs.last(), (i / 9) * 2 + 1, i % 9, Qt::AlignCenter);
            ++i;
        }
        sheet.adjustSize();
        const QImage image = Render::toImage(sheet);
        QVERIFY(!Render::savePng(image, QStringLiteral("glyphs")).isEmpty());
        QHash<QByteArray, Glyph> seen;
        for (const Sign* sign : std::as_const(signs)) {
            // Widget geometry is in points and the image in device pixels, hence the factor of 2.
            const QRect cell(sign->geometry().topLeft() * 2, sign->geometry().size() * 2);
            // At 32 bits a pixel the rows have no padding, so the raw bytes compared below hold
            // picture content only.
            const QImage picture = image.copy(cell).convertToFormat(QImage::Format_RGB32);
            int lit = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    lit += qGray(picture.pixel(x, y)) > 100 ? 1 : 0;
            const QString label = Glyphs::name(sign->glyph()) + QString(" at %1").arg(sign->size());
            // At least one pixel in fifty has to be lit: a cell of 96 by 96 pixels needs 185, one
            // of 32 by 32 needs 21.
            QVERIFY2(lit * 50 >= picture.width() * picture.height(), qPrintable(label));
            // A deep copy, so the key outlives the picture. Pictures of different sizes differ in
            // byte count, so a glyph at 48 can never match one at 16.
            const QByteArray bytes(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
            QVERIFY2(!seen.contains(bytes), qPrintable(label + " looks like " + Glyphs::name(seen.value(bytes))));
            seen.insert(bytes, sign->glyph());
        }
    }
};

QTEST_MAIN(TestGlyph)
#include "tst_glyph.moc"
