/*
 * Checks the width HomeLayout computes for a row of widgets, with one list and its expected width
 * per data row.
 */
#include "Model/HomeLayout.h"

#include <QtTest>

class TestHomeLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowWidth_data()
    {
        QTest::addColumn<QList<Widget>>("widgets");
        QTest::addColumn<double>("width");
        QTest::newRow("empty") << QList<Widget>{} << 300.0;
        QTest::newRow("player alone is below the floor") << QList<Widget>{Widget::player} << 300.0;
        QTest::newRow("default row") << QList<Widget>{Widget::player, Widget::pulse, Widget::week} << 746.0;
        // Repeats are not merged, which lifts this sum above the 300 that an empty row gets.
        QTest::newRow("duplicates count each time") << QList<Widget>{Widget::mirror, Widget::mirror} << 341.0;
        const auto all = allCases<Widget>();
        // Comes to 3176; a new Widget case or a changed width means updating this sum.
        QTest::newRow("every widget") << QList<Widget>(all.begin(), all.end()) << 2684.0 + 12 * 41;
    }
    void rowWidth()
    {
        QFETCH(QList<Widget>, widgets);
        QFETCH(double, width);
        QCOMPARE(HomeLayout::width(widgets), width);
    }
};

QTEST_APPLESS_MAIN(TestHomeLayout)
#include "tst_homeLayout.moc"
