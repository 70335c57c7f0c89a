#include "Platform/NoticeText.h"

#include <QtTest>

class TestNoticeText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString a299(299, u'a');
        QTest::newRow("short") << "Hi" << "Hi";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("exactly the length") << QString(300, u'a') << QString(300, u'a');
        QTest::newRow("one over the length") << QString(301, u'a') << a299 + u'…';
        QTest::newRow("a 5 MB line") << QString(5'000'000, u'x') << QString(299, u'x') + u'…';
        QTest::newRow("four lines stay") << "a\nb\nc\nd" << "a\nb\nc\nd";
        QTest::newRow("the fifth line goes") << "a\nb\nc\nd\ne" << "a\nb\nc\nd…";
        QTest::newRow("a million lines") << QStringLiteral("line\n").repeated(1'000'000) << "line\nline\nline\nline…";
        QTest::newRow("blanks before the cut go") << "a\nb\nc\nd  \r\ne" << "a\nb\nc\nd…";
        QTest::newRow("long lines: the length decides") << QString(200, u'a') + "\n" + QString(200, u'b')
                                                        << QString(200, u'a') + "\n" + QString(98, u'b') + u'…';
        // An emoji across the limit is left out whole, not halved into an invalid character.
        QTest::newRow("a pair across the limit") << QString(298, u'a') + QStringLiteral("😀b") << QString(298, u'a') + u'…';
        QTest::newRow("a pair before the limit") << QString(297, u'a') + QStringLiteral("😀bc")
                                                 << QString(297, u'a') + QStringLiteral("😀…");
    }
    void cut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString cut = NoticeText::cut(text);
        QCOMPARE(cut, shown);
        QVERIFY(cut.size() <= NoticeText::characters);
        // Read back after it was stored, it is cut again: nothing may change then.
        QCOMPARE(NoticeText::cut(cut), cut);
    }
};

QTEST_MAIN(TestNoticeText)
#include "tst_noticeText.moc"
