#include "Kit/Symbols.h"
#include "Model/Font.h"

#include "fakes/Render.h"

#include <QFile>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

QStringList namesUsedByTheViews()
{
    QFile file(qEnvironmentVariable("QUILLMERE_TEST_DATA") + QStringLiteral("/symbol-names.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList names;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            names.append(QString::fromUtf8(line.trimmed()));
    }
    return names;
}

// One symbol drawn on a transparent 96 × 96 image (device pixel ratio 2, so 48 logical).
QImage drawn(const QString& name, const QColor& color, const Symbols::Look& look = {})
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, name, QRectF(0, 0, 48, 48), color, look);
    return image;
}

// The colour at a point of the symbol's 24-unit grid.
QColor at(const QImage& image, double x, double y)
{
    return image.pixelColor(int(x * 4), int(y * 4));
}

double inkArea(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

}

class TestSymbols : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The committed list holds every symbol name the views use: each has a real glyph, and the
    // table holds nothing else.
    void everyNameHasAGlyph()
    {
        const QStringList names = namesUsedByTheViews();
        QVERIFY(names.size() > 100);
        for (const QString& name : names) {
            QVERIFY2(Symbols::has(name), qPrintable(name));
            QVERIFY2(Symbols::drawable(name), qPrintable(name));
        }
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(Symbols::names(), sorted);
    }

    // Symbols the font has only filled or in another shape are drawn by us: the house and the
    // tray outlined (empty where their filled forms have ink), the sparkle with four points.
    void drawnForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<QPointF>>("ink");
        QTest::addColumn<QList<QPointF>>("empty");
        QTest::newRow("house") << "house" << QList<QPointF>{{12, 3.6}, {5.4, 16}, {18.6, 16}, {12, 20}}
                               << QList<QPointF>{{12, 11}, {8, 17}, {12, 17.5}};
        QTest::newRow("tray") << "tray" << QList<QPointF>{{12, 5}, {3.2, 15}, {12, 19.2}, {12, 16}}
                              << QList<QPointF>{{12, 9}, {6, 17.5}, {18, 17.5}};
        QTest::newRow("sparkle") << "sparkle" << QList<QPointF>{{12, 12}, {12, 3.5}, {20.5, 12}, {12, 20.5}, {3.5, 12}}
                                 << QList<QPointF>{{5.5, 5.5}, {18.5, 5.5}, {5.5, 18.5}, {18.5, 18.5}};
    }
    void drawnForms()
    {
        QFETCH(QString, name);
        QFETCH(QList<QPointF>, ink);
        QFETCH(QList<QPointF>, empty);
        const QImage image = drawn(name, Qt::white, {QFont::Bold});
        Render::savePng(image, "symbol-" + name);
        for (const QPointF& point : ink)
            QVERIFY2(at(image, point.x(), point.y()).alpha() > 160, qPrintable(QString("%1,%2").arg(point.x()).arg(point.y())));
        for (const QPointF& point : empty)
            QVERIFY2(at(image, point.x(), point.y()).alpha() < 40, qPrintable(QString("%1,%2").arg(point.x()).arg(point.y())));
    }

    void unknownNameDrawsACrossedBox()
    {
        QVERIFY(!Symbols::has(QStringLiteral("no.such.symbol")));
        QVERIFY(!Symbols::drawable(QStringLiteral("no.such.symbol")));
        const QImage image = drawn(QStringLiteral("no.such.symbol"), Qt::white);
        // The crossing of the diagonals, the box's corners and the middle of its sides.
        for (const QPointF& point : {QPointF(12, 12), QPointF(4, 4), QPointF(20, 20), QPointF(12, 4), QPointF(4, 12)})
            QVERIFY2(at(image, point.x(), point.y()).alpha() > 200, qPrintable(QString::number(point.x())));
        // Between a diagonal and the box: empty.
        QCOMPARE(at(image, 12, 7).alpha(), 0);
    }

    void drawsInTheGivenColour()
    {
        const QImage image = drawn(QStringLiteral("stop.nothing"), QColor(255, 0, 0));
        QCOMPARE(at(image, 12, 12), QColor(255, 0, 0));
        const QImage play = drawn(QStringLiteral("play.fill"), QColor(0, 0, 255, 128));
        QCOMPARE(at(play, 11, 12).blue(), 255);
        QVERIFY(std::abs(at(play, 11, 12).alpha() - 128) <= 1);
    }

    // speaker.wave.3.fill follows its variable value: wave k of 3 lights once the value passes
    // (k - 1) / 3; an unlit wave is a faint trace, not gone.
    void wavesFollowTheValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("wave");
        QTest::addColumn<bool>("lit");
        QTest::newRow("0: first unlit") << 0.0 << 1 << false;
        QTest::newRow("0.1: first lit") << 0.1 << 1 << true;
        QTest::newRow("0.1: second unlit") << 0.1 << 2 << false;
        QTest::newRow("0.5: second lit") << 0.5 << 2 << true;
        QTest::newRow("0.5: third unlit") << 0.5 << 3 << false;
        QTest::newRow("1: third lit") << 1.0 << 3 << true;
        QTest::newRow("above 1: third lit") << 1.4 << 3 << true;
    }
    void wavesFollowTheValue()
    {
        QFETCH(double, value);
        QFETCH(int, wave);
        QFETCH(bool, lit);
        const QImage image = drawn(QStringLiteral("speaker.wave.3.fill"), Qt::white, {.variableValue = value});
        // The waves cross the speaker's axis (y 12) at x 10.5 + 2.6 + 3.2 k.
        const int alpha = at(image, 10.5 + 2.6 + 3.2 * wave, 12).alpha();
        if (lit)
            QVERIFY2(alpha > 240, qPrintable(QString::number(alpha)));
        else
            QVERIFY2(alpha > 40 && alpha < 80, qPrintable(QString::number(alpha)));
    }

    void multicolourKeepsTheSunYellow()
    {
        const QImage mono = drawn(QStringLiteral("sun.max.fill"), Qt::white);
        QCOMPARE(at(mono, 12, 12), QColor(Qt::white));
        const QImage colour = drawn(QStringLiteral("sun.max.fill"), Qt::white, {.multicolor = true});
        QCOMPARE(at(colour, 12, 12), QColor::fromRgbF(1.0, 0.8, 0.0));
        // The cloud in front of the sun takes the caller's colour.
        const QImage cloudy = drawn(QStringLiteral("cloud.sun.fill"), Qt::white, {.multicolor = true});
        QCOMPARE(at(cloudy, 9, 17), QColor(Qt::white));
    }

    void heavierWeightsThicken()
    {
        const double regular = inkArea(drawn(QStringLiteral("xmark"), Qt::white));
        const double semibold = inkArea(drawn(QStringLiteral("xmark"), Qt::white, {.weight = QFont::DemiBold}));
        const double heavy = inkArea(drawn(QStringLiteral("xmark"), Qt::white, {.weight = QFont::Black}));
        QVERIFY(regular < semibold);
        QVERIFY(semibold < heavy);
    }

    void pixmapHasTheDevicePixels()
    {
        const QPixmap pixmap = Symbols::pixmap(QStringLiteral("bolt.fill"), 15, Qt::white, 2);
        QCOMPARE(pixmap.size(), QSize(30, 30));
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QVERIFY(inkArea(pixmap.toImage()) > 20);
    }

    // The contact sheet: every symbol by name, white on black (weather in colour), with the
    // unknown-name box last, for a person to check that each looks like what its name says. Each
    // box has ink, and no two names draw the same picture but the pairs the icon font has one
    // form for.
    void contactSheet()
    {
        QStringList names = Symbols::names();
        names.append(QStringLiteral("no.such.symbol"));
        const int columns = 8;
        const QSizeF cell(150, 74);
        const int rows = int(std::ceil(names.size() / double(columns)));
        QImage sheet(int(cell.width() * columns * 2), int(cell.height() * rows * 2), QImage::Format_ARGB32_Premultiplied);
        sheet.setDevicePixelRatio(2);
        sheet.fill(Qt::black);
        QPainter painter(&sheet);
        painter.setFont(Font::inter(10, QFont::Medium));
        for (int i = 0; i < names.size(); ++i) {
            const QPointF origin((i % columns) * cell.width(), (i / columns) * cell.height());
            const bool weather = names[i].startsWith(QLatin1String("cloud")) || names[i].startsWith(QLatin1String("sun"))
                || names[i].startsWith(QLatin1String("moon"));
            Symbols::paint(painter, names[i], QRectF(origin + QPointF(51, 4), QSizeF(48, 48)), Qt::white,
                {.variableValue = names[i] == QLatin1String("speaker.wave.3.fill") ? 0.5 : 1.0, .multicolor = weather});
            painter.setPen(QColor(255, 255, 255, 160));
            painter.drawText(QRectF(origin + QPointF(0, 54), QSizeF(cell.width(), 16)), Qt::AlignCenter, names[i]);
        }
        painter.end();
        QVERIFY(!Render::savePng(sheet, QStringLiteral("symbols")).isEmpty());
        QHash<QByteArray, QString> seen;
        QStringList alike;
        for (int i = 0; i < names.size(); ++i) {
            const QPoint origin(int((i % columns) * cell.width() + 51) * 2, int((i / columns) * cell.height() + 4) * 2);
            const QImage box = sheet.copy(QRect(origin, QSize(96, 96)));
            int lit = 0;
            for (int y = 0; y < box.height(); ++y)
                for (int x = 0; x < box.width(); ++x)
                    lit += qGray(box.pixel(x, y)) > 60 ? 1 : 0;
            QVERIFY2(lit >= 40, qPrintable(QString("%1: %2 pixels").arg(names[i]).arg(lit)));
            const QByteArray picture(reinterpret_cast<const char*>(box.constBits()), box.sizeInBytes());
            if (seen.contains(picture))
                alike.append(names[i] + " = " + seen.value(picture));
            seen.insert(picture, names[i]);
        }
        const QStringList oneForm{"airpodspro = airpods", "headphones = airpodsmax", "terminal.fill = terminal"};
        QCOMPARE(alike, oneForm);
    }
};

QTEST_MAIN(TestSymbols)
#include "tst_symbols.moc"
