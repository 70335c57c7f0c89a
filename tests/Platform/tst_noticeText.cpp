/*
 * Checks how a notification's text is made fit to show. NoticeText::plain turns markup into plain
 * text, and NoticeText::cut holds text to 300 characters and four lines, with an ellipsis where
 * something was left out. The tables give input beside the exact result; further checks cover very
 * large bodies and cutting twice.
 */
#include "Platform/NoticeText.h"

#include <QtTest>

class TestNoticeText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The ellipsis counts towards the limit: 301 characters become 299 and the ellipsis, 300
        // in all.
        const QString a299(299, u'a');
        QTest::newRow("short") << "Hi" << "Hi";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("exactly the length") << QString(300, u'a') << QString(300, u'a');
        QTest::newRow("one over the length") << QString(301, u'a') << a299 + u'…';
        QTest::newRow("a 5 MB line") << QString(5'000'000, u'x') << QString(299, u'x') + u'…';
        QTest::newRow("four lines stay") << "a\nb\nc\nd" << "a\nb\nc\nd";
        // The ellipsis joins the end of the fourth line, since a line of its own would be a fifth.
        QTest::newRow("the fifth line goes") << "a\nb\nc\nd\ne" << "a\nb\nc\nd…";
        QTest::newRow("a million lines") << QStringLiteral("line\n").repeated(1'000'000) << "line\nline\nline\nline…";
        QTest::newRow("blanks before the cut go") << "a\nb\nc\nd  \r\ne" << "a\nb\nc\nd…";
        // Only two lines, but 401 characters: 200, the line break and 98 make 299, and the
        // ellipsis fills the last place.
        QTest::newRow("long lines: the length decides") << QString(200, u'a') + "\n" + QString(200, u'b')
                                                        << QString(200, u'a') + "\n" + QString(98, u'b') + u'…';
        // An emoji across the limit is left out whole, not halved into an invalid character.
        QTest::newRow("a pair across the limit") << QString(298, u'a') + QStringLiteral("😀b") << QString(298, u'a') + u'…';
        // The emoji takes two UTF-16 units: 297 + 2 = 299 leaves room for the ellipsis, so it
        // stays whole.
        QTest::newRow("a pair before the limit") << QString(297, u'a') + QStringLiteral("😀bc")
                                                 << QString(297, u'a') + QStringLiteral("😀…");
    }
    void plain_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain text") << "Hi there" << "Hi there";
        QTest::newRow("tags and entities") << "<b>bold</b> &amp; <i>it</i> &lt;3 &quot;q&quot; &apos;a&apos;"
                                           << "bold & it <3 \"q\" 'a'";
        QTest::newRow("a link keeps its text") << "see <a href=\"https://x.org/?a=1&amp;b=2\">the page</a>"
                                               << "see the page";
        // Where no picture is shown, an image shows its alternative text.
        QTest::newRow("an image alone") << "<img src=\"file:///a.png\" alt=\"pic\"/>" << "pic";
        // Tag and attribute names match in either case, and entities inside the alternative text
        // are decoded too.
        QTest::newRow("an image in text") << "a <IMG SRC='x.png' ALT='big &amp; small'> b" << "a big & small b";
        QTest::newRow("an alt without quotes") << "<img alt=pic src=x.png/>" << "pic";
        QTest::newRow("an image without alt goes") << "<img src=\"file:///a.png\"/>done" << "done";
        QTest::newRow("an alt attribute elsewhere") << "<a alt=\"no\" href=\"x\">link</a>" << "link";
        QTest::newRow("line breaks") << "one<br>two<BR/>three" << "one\ntwo\nthree";
        QTest::newRow("numeric entities") << "&#65;&#x1F600;&#X42;" << QStringLiteral("A😀B");
        // A "<" followed by a blank or a digit opens no tag.
        QTest::newRow("a bare < stays") << "a < b, 1<2, <3" << "a < b, 1<2, <3";
        QTest::newRow("a tag never closed stays") << "x <b never" << "x <b never";
        QTest::newRow("a bare & stays") << "Tom & Jerry &amp" << "Tom & Jerry &amp";
        // None of these numbers is a character to show: zero, half of a surrogate pair, and
        // 1114112, one past the last code point, 0x10FFFF.
        QTest::newRow("unknown or bad entities stay") << "&bogus; &#0; &#xD800; &#1114112; &;"
                                                      << "&bogus; &#0; &#xD800; &#1114112; &;";
        // Decoding the result again would turn it into "<", which the sender wrote as text to be
        // read.
        QTest::newRow("decoded once") << "&amp;lt;" << "&lt;";
    }
    void plain()
    {
        QFETCH(QString, markup);
        QFETCH(QString, shown);
        QCOMPARE(NoticeText::plain(markup), shown);
    }

    // Many openings that never close, or ampersands that start nothing, cost one pass each: a
    // search per "<" or "&" would not end in the test's time.
    void plainOfHugeBodies()
    {
        const QString opens = QStringLiteral("<a").repeated(500'000);
        QCOMPARE(NoticeText::plain(opens), opens);
        // The only semicolon stands at the very end, so a search from each ampersand would run
        // through all the rest, about 500 billion steps in total.
        const QString ands = QStringLiteral("&").repeated(1'000'000) + u';';
        QCOMPARE(NoticeText::plain(ands), ands);
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString cut = NoticeText::cut(text);
        QCOMPARE(cut, shown);
        // Size counts UTF-16 units, as the limit does, so an emoji weighs two.
        QVERIFY(cut.size() <= NoticeText::characters);
        // Read back after it was stored, it is cut again: nothing may change then.
        QCOMPARE(NoticeText::cut(cut), cut);
    }
};

QTEST_MAIN(TestNoticeText)
#include "tst_noticeText.moc"
