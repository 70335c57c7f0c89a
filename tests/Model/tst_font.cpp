/*
 * Checks that Font::inter gives a font that resolves to the installed Inter Display family in the
 * style and size asked for. The first case confirms the face is present; the data-driven one
 * builds a font per row and reads back through QFontInfo what was really matched.
 */
#include "Model/Font.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class TestFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void interDisplayIsInstalled()
    {
        // fonts-inter is a build dependency; without it every other case here means nothing.
        QVERIFY(Font::hasFace());
    }

    void faceByWeight_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("style");
        QTest::newRow("13 semibold") << 13.0 << int(QFont::DemiBold) << "Semi Bold";
        // Weights above bold are expected to resolve to Bold, and those below normal, further
        // down, to Regular.
        QTest::newRow("heavy takes bold") << 13.0 << int(QFont::Black) << "Bold";
        QTest::newRow("extra bold takes bold") << 13.0 << int(QFont::ExtraBold) << "Bold";
        QTest::newRow("bold") << 11.0 << int(QFont::Bold) << "Bold";
        QTest::newRow("medium") << 11.5 << int(QFont::Medium) << "Medium";
        QTest::newRow("regular") << 12.5 << int(QFont::Normal) << "Regular";
        QTest::newRow("light takes regular") << 13.0 << int(QFont::Light) << "Regular";
        QTest::newRow("thin takes regular") << 9.5 << int(QFont::Thin) << "Regular";
    }
    void faceByWeight()
    {
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(QString, style);
        const QFont font = Font::inter(size, QFont::Weight(weight));
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Inter Display"));
        QCOMPARE(info.styleName(), style);
        // The size is in logical pixels, fractions kept.
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        // At 96 dpi, 13 logical pixels are 9.75 points, and 9.75 * 96 / 72 gives 13 again.
        QCOMPARE(font.pointSizeF() * dpi / 72, size);
        // QFontInfo reports whole pixels, so 11.5 is expected as 12.
        QCOMPARE(info.pixelSize(), qRound(size));
    }
};

QTEST_MAIN(TestFont)
#include "tst_font.moc"
