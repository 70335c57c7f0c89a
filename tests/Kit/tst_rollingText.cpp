#include "Kit/RollingText.h"
#include "Motion/Motion.h"
#include "Motion/Ticker.h"
#include "Motion/Transaction.h"
#include "fakes/Render.h"
#include "fakes/VirtualFrames.h"

#include <QPainter>
#include <QtTest>

using Slots = QList<RollingText::Slot>;
Q_DECLARE_METATYPE(Slots)

namespace {

// A line of text painted white on black with the roll, as the island draws it.
class Line final : public QWidget {
public:
    Line() { resize(120, 40); }
    RollingText text{this, QStringLiteral("9:45")};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        QFont font = painter.font();
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::white);
        text.paint(painter, QRectF(rect()), Qt::AlignCenter);
    }
};

} // namespace

class TestRollingText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::setAnimationsOff(false); }

    void slotsPairing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<Slots>("expected");
        QTest::newRow("same") << "12" << "12" << Slots{{0, 0}, {1, 1}};
        QTest::newRow("last digit") << "2026" << "2027" << Slots{{0, 0}, {1, 1}, {2, 2}, {3, -1}, {-1, 3}};
        // Paired from the end after the first change: the colon keeps its place.
        QTest::newRow("longer") << "9:45" << "10:00"
                                << Slots{{-1, 0}, {0, -1}, {-1, 1}, {1, 2}, {2, -1}, {-1, 3}, {3, -1}, {-1, 4}};
        QTest::newRow("shorter") << "10:00" << "9:45"
                                 << Slots{{0, -1}, {1, -1}, {-1, 0}, {2, 1}, {3, -1}, {-1, 2}, {4, -1}, {-1, 3}};
        QTest::newRow("from empty") << "" << "5" << Slots{{-1, 0}};
        QTest::newRow("to empty") << "5" << "" << Slots{{0, -1}};
        QTest::newRow("shared ending") << "March" << "arch" << Slots{{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, 3}};
    }
    void slotsPairing()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(Slots, expected);
        QCOMPARE(RollingText::slots(from, to), expected);
    }

    // A change rolls only inside an animation; it ends on the new text, and a change in
    // mid-roll goes on from the text it was heading for.
    void rollsAlongTheCurve()
    {
        VirtualFrames frames;
        Line line;
        line.text.setText("10:00");
        QVERIFY(!line.text.rolling());
        QCOMPARE(line.text.text(), QString("10:00"));

        withAnimation(Motion::quick, [&] { line.text.setText("10:15"); });
        QVERIFY(line.text.rolling());
        QCOMPARE(line.text.text(), QString("10:15"));
        frames.advance(0.05);
        withAnimation(Motion::quick, [&] { line.text.setText("10:30"); });
        frames.advance(2);
        QVERIFY(!line.text.rolling());
        QCOMPARE(frames.runningCount(), 0);

        Motion::setAnimationsOff(true);
        withAnimation(Motion::quick, [&] { line.text.setText("11:00"); });
        QVERIFY(!line.text.rolling());
    }

    // Mid-roll the picture is neither the old text nor the new one; at rest it is the new one
    // drawn as plain text.
    void pictures()
    {
        VirtualFrames frames;
        Line line;
        line.show();
        const QImage before = Render::toImage(line);
        withAnimation(Motion::soft, [&] { line.text.setText("10:00"); });
        frames.advance(0.08);
        const QImage middle = Render::toImage(line);
        Render::savePng(middle, "rolling-text-middle");
        frames.advance(2);
        const QImage after = Render::toImage(line);
        Line plain;
        withoutAnimation([&] { plain.text.setText("10:00"); });
        plain.show();
        QCOMPARE(after, Render::toImage(plain));
        QVERIFY(middle != before);
        QVERIFY(middle != after);
    }

    // On a window that leaves out unseen frames, every frame of a roll shows a new picture:
    // none moves a character by less than can be seen, and the roll ends once what is left of it
    // cannot be seen.
    void rollShowsOnlyFramesThatMove()
    {
        VirtualFrames frames;
        Line line;
        Ticker::of(&line).setLeavesOutUnseen(true);
        line.show();
        QImage shown = Render::toImage(line);
        int steps = 0;
        int unchanged = 0;
        line.text.onChange([&] { ++steps; });
        withAnimation(Motion::soft, [&] { line.text.setText("10:00"); });
        double took = 0;
        while (line.text.rolling() && took < 2) {
            const int before = steps;
            frames.advance(1.0 / 60);
            took += 1.0 / 60;
            if (steps == before)
                continue;
            const QImage now = Render::toImage(line);
            unchanged += now == shown;
            shown = now;
        }
        QVERIFY(!line.text.rolling());
        QCOMPARE(unchanged, 0);
        QVERIFY2(took < 0.35, qPrintable(QString::number(took)));
        Line plain;
        withoutAnimation([&] { plain.text.setText("10:00"); });
        plain.show();
        QCOMPARE(shown, Render::toImage(plain));
    }
};

QTEST_MAIN(TestRollingText)
#include "tst_rollingText.moc"
