// The looks while the demo mode runs; the demo mode is read once per process, so these cases
// run in a process of their own with it switched on.
#include "Kit/Frosted.h"
#include "Kit/GlassSurface.h"
#include "Kit/Scroll.h"
#include "Model/Showcase.h"

#include "fakes/Render.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

class TestShowcaseLooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(Showcase::folder()); }

    // Nothing scrolls: the content lies at the top-leading corner at its ideal height and is
    // cut off at the container's bottom.
    void scrollShowsItsStart()
    {
        auto* content = new QWidget;
        content->setMinimumSize(10, 300);
        content->setStyleSheet(QStringLiteral("background: #3060f0"));
        content->setAutoFillBackground(true);
        Scroll list(Qt::Vertical, content);
        list.resize(120, 80);
        list.show();
        QVERIFY(!list.area());
        QCOMPARE(content->parentWidget(), &list);
        QCOMPARE(content->geometry(), QRect(0, 0, 120, 300));
        const QImage image = Render::toImage(list);
        QCOMPARE(image.size(), QSize(240, 160));
        QCOMPARE(image.pixelColor(2, 2), QColor(0x30, 0x60, 0xf0));
        QCOMPARE(image.pixelColor(238, 158), QColor(0x30, 0x60, 0xf0));
    }

    // Only the two gradients draw, over whatever lies behind.
    void glassLeavesTheBackingOut()
    {
        GlassSurface surface(0.65);
        surface.resize(100, 50);
        const QImage image = Render::toImage(surface);
        const double top = qAlpha(image.pixel(100, 0)) / 255.0;
        QVERIFY2(std::abs(top - GlassSurface::shade(0.65).top) < 0.02, qPrintable(QString::number(top)));
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir pictures;
    qputenv("QUILLMERE_SHOWCASE", pictures.path().toUtf8());
    QApplication app(argc, argv);
    TestShowcaseLooks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_showcaseLooks.moc"
