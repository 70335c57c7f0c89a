/*
 * Steps animations by hand with VirtualFrames and checks what is on the stage at chosen moments.
 * The first two tests show content by key, paint the transition into a small image and read one
 * pixel, while the list of drawn keys tells fresh drawing from reused pictures. The last test
 * watches whether the notice card's proxy item is visible instead.
 */
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Settings/Stage/NoticeDemo.h"
#include "Settings/Stage/StageTransition.h"
#include "fakes/TempConfig.h"
#include "fakes/VirtualFrames.h"

#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Spans 10 to 30 on both axes, so the pixel centre() reads at (20, 20) lies well inside it.
const QRectF box(10, 10, 20, 20);

// Stage content drawn as one square per key: red for "a", blue for "b". Records what it drew.
struct Squares {
    QStringList drawn;
    StageTransition::Draw draw()
    {
        // Captures this, so the Squares must outlive the transition; the tests declare it first
        // for that reason.
        return [this](QPainter& painter, const QVariant& key) {
            drawn.append(key.toString());
            painter.fillRect(box, key.toString() == QLatin1String("a") ? Qt::red : Qt::blue);
        };
    }
};

// Paints the transition once, so a call can itself add to Squares::drawn. Over the transparent
// background, an alpha of 0 means nothing was painted there.
QColor centre(const StageTransition& transition)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    transition.paint(painter);
    painter.end();
    return image.pixelColor(20, 20);
}

} // namespace

class TestStageTransition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Static, so the directory stays in place after this function returns, for the tests that
        // follow.
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        Motion::setAnimationsOff(false);
    }

    void focusPlaysTheOldPictureOutAndTheNewIn()
    {
        VirtualFrames frames;
        QWidget canvas;
        Squares squares;
        StageTransition transition(&canvas, squares.draw(), Motion::focus());
        withoutAnimation([&] { transition.show(QStringLiteral("a"), box); });
        QVERIFY(transition.settled());
        QCOMPARE(centre(transition), QColor(Qt::red));

        squares.drawn.clear();
        withAnimation(Motion::live, [&] { transition.show(QStringLiteral("b"), box); });
        // Both pictures are taken inside show(), the old content first.
        QCOMPARE(squares.drawn, (QStringList{"a", "b"}));
        QVERIFY(!transition.settled());
        squares.drawn.clear();
        const QColor start = centre(transition);
        QVERIFY2(squares.drawn.isEmpty(), "moving content is drawn from its pictures");
        QVERIFY2(start.red() > 200 && start.blue() < 20, "the old content leaves from where it stood");

        frames.advance(0.12);
        const QColor crossing = centre(transition);
        QVERIFY2(crossing.red() < 20, "the old content is gone in 0.11 s");

        frames.advance(1);
        QVERIFY(transition.settled());
        QCOMPARE(centre(transition), QColor(Qt::blue));
        // The two paints during the motion added nothing; the single "b" comes from the paint
        // after settling, when content is drawn directly again.
        QCOMPARE(squares.drawn, QStringList{"b"});

        withAnimation(Motion::live, [&] { transition.show(QVariant(), box); });
        QVERIFY(!transition.settled());
        frames.advance(1);
        QCOMPARE(centre(transition).alpha(), 0);
        // An empty stage does not count as settled, even once the old content has gone.
        QVERIFY(!transition.settled());
    }

    void crossFadeFollowsTheChangesCurve()
    {
        VirtualFrames frames;
        QWidget canvas;
        Squares squares;
        StageTransition transition(&canvas, squares.draw());
        transition.show(QStringLiteral("a"), box);
        withAnimation(Curve::linear(1), [&] { transition.show(QStringLiteral("b"), box); });
        frames.advance(0.5);
        const QColor half = centre(transition);
        QVERIFY2(half.red() > 60 && half.blue() > 60, "both show half way");
        // Brings the total to 1.1 s, past the end of the 1 s curve.
        frames.advance(0.6);
        QCOMPARE(centre(transition), QColor(Qt::blue));

        // Outside withAnimation the change is immediate: the next paint is red with no frame
        // advanced.
        transition.show(QStringLiteral("a"), box);
        QCOMPARE(centre(transition), QColor(Qt::red));
    }

    void noticeCardShowsLiveOnceItHasComeIn()
    {
        VirtualFrames frames;
        TempConfig settings;
        settings.config.setLiveMessages(true);
        QWidget canvas;
        NoticeDemo demo(settings.config, &canvas);
        QGraphicsProxyWidget* item = demo.card()->graphicsProxyWidget();
        QVERIFY(item->isVisible());

        withAnimation(Motion::live, [&] { demo.setTick(2); });
        QVERIFY2(!item->isVisible(), "the closing card goes out as a picture");
        frames.advance(1);

        withAnimation(Motion::live, [&] { demo.setTick(3); });
        // Fetched again because the item held from before may belong to the earlier card.
        item = demo.card()->graphicsProxyWidget();
        QCOMPARE(demo.card()->notice().title, QStringLiteral("Family"));
        QVERIFY(!item->isVisible());
        frames.advance(0.2);
        QVERIFY(!item->isVisible());
        frames.advance(1);
        QVERIFY(item->isVisible());
    }
};

QTEST_MAIN(TestStageTransition)
#include "tst_stageTransition.moc"
