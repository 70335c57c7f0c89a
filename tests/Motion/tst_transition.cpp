/*
 * Checks how widgets come and go, and how the looks in between are drawn. The first tests put a
 * card in a window, start an insertion or a removal, step the time by hand through VirtualFrames,
 * then render the window and read the alpha at a point. The later ones need no time: they make
 * pictures by hand and hold BlurFade's drawing, tile search and geometry against a plain drawing
 * or fixed values. A finished layer goes by deferred deletion, so a test that expects none
 * delivers those events first.
 */
#include "Motion/Motion.h"
#include "Motion/Slices.h"
#include "Motion/TransitionLayer.h"
#include "fakes/Render.h"
#include "fakes/VirtualFrames.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>

namespace {

// What a drawing of a look is given: a round card of a gradient, a few small parts on a clear
// picture, or a box of one colour holding a line of text (as a terminal's view).
enum class Picture { card, parts, box };


// An opaque round card on a clear margin of 10 points. With the geometry that Stage gives it, the
// window's point (150, 100) is the card's middle, so the alpha there is 255 when the card is fully
// shown and 0 when nothing is.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(255, 160, 40));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(10, 10, -10, -10), 16, 16);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(28);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Now Playing"));
    }
};

// A window with the card as its child, shown at once. The layer of a running transition is found
// among the window's children, and shot() pictures whatever the window would show at that moment.
struct Stage {
    Stage() : card(&window)
    {
        window.resize(300, 200);
        window.setStyleSheet("background: transparent");
        card.setGeometry(20, 20, 260, 160);
        window.show();
    }
    QImage shot()
    {
        QImage image(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground leaves the window's own background out, so the
        // alpha in a shot comes from the card or the layer alone.
        window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // Null when no transition has a layer in the window. A layer whose deletion is only posted is
    // still found.
    TransitionLayer* layer() const { return window.findChild<TransitionLayer*>(); }
    // Must stay declared before the card: members are built in this order, so the parent exists
    // when the card takes it, and they are destroyed in reverse, so the card leaves its parent
    // before the window would delete its children.
    QWidget window;
    Card card;
};

// Counts the paint events of what it watches.
struct Painted : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint event and 0 for any other. Returning false lets the
        // event go on to the widget, so watching does not change what is painted.
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// Takes a point in window coordinates; the factor 2 matches the ratio of Stage::shot(), so other
// images must not be passed here.
int alphaAt(const QImage& image, QPoint point) { return qAlpha(image.pixel(point * 2)); }

// Carries out pending deleteLater() calls at once. They normally wait for control to return to an
// event loop, which does not happen inside a test method.
void dropDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

Q_DECLARE_METATYPE(BlurFade)
Q_DECLARE_METATYPE(Picture)
Q_DECLARE_METATYPE(BoxBlur::Solid)

class TestTransition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test, also after a failed one. The switch is shared by the
    // whole program, so left on it would make the transitions of later tests end at once.
    void cleanup() { Motion::setAnimationsOff(false); }

    void insertionWaitsThenGrowsInFromTheTop()
    {
        VirtualFrames frames;
        Stage stage;
        stage.card.hide();
        Motion::focus().insert(&stage.card);
        QVERIFY(!stage.card.isVisible());
        // The layer is there from the start, though hidden, while the card itself stays hidden
        // until the move is over.
        QVERIFY(stage.layer());
        // Nothing shows while it waits, so nothing is drawn: the layer shows once it moves.
        frames.advance(0.06);
        QVERIFY(!stage.layer()->isVisible());
        QCOMPARE(alphaAt(stage.shot(), QPoint(150, 100)), 0);
        frames.advance(0.12);
        QVERIFY(stage.layer()->isVisible());
        const QImage during = stage.shot();
        // Strictly between 0 and 255: the move has started by 0.18 s and is not yet over.
        QVERIFY(alphaAt(during, QPoint(150, 100)) > 0);
        QVERIFY(alphaAt(during, QPoint(150, 100)) < 255);
        Render::savePng(during, "focus-insertion");
        frames.advance(2);
        dropDeleted();
        QVERIFY(stage.card.isVisible());
        QVERIFY(!stage.layer());
        QCOMPARE(alphaAt(stage.shot(), QPoint(150, 100)), 255);
    }

    // The picture of a widget that comes in late is taken when it starts to move, so what
    // changed while it waited comes in too.
    void lateInsertionPicturesTheWidgetWhenItMoves()
    {
        VirtualFrames frames;
        Stage stage;
        stage.card.hide();
        Motion::focus().insert(&stage.card);
        // Halves the width while the card waits: its shape now ends at x = 140 instead of 270. The
        // point (240, 100) therefore lies on the old shape only and (80, 100) on both, which tells
        // a picture taken at the start of the move from one taken at insert().
        stage.card.setGeometry(20, 20, 130, 160);
        frames.advance(0.06);
        QVERIFY(!stage.layer()->isVisible());
        frames.advance(0.3);
        const QImage during = stage.shot();
        QVERIFY(alphaAt(during, QPoint(80, 100)) > 0);
        QCOMPARE(alphaAt(during, QPoint(240, 100)), 0);
    }

    // A widget that comes in late but not from transparent shows its first look while it waits.
    void lateInsertionFromAVisibleLookShowsWhileItWaits()
    {
        VirtualFrames frames;
        Stage stage;
        stage.card.hide();
        // The look is radius 0, opacity 0.5 and scale 1, and its curve is delayed by 0.1 s. At
        // 0.05 s it still waits, so the opaque card should show at about 128 of 255; the bounds of
        // 100 and 155 leave room for rounding.
        const Transition half{{{0, 0.5, 1}, Curve::easeOut(0.2).delayed(0.1)}, {{}, Curve::easeIn(0.1)}};
        half.insert(&stage.card);
        frames.advance(0.05);
        QVERIFY(stage.layer()->isVisible());
        const int waiting = alphaAt(stage.shot(), QPoint(150, 100));
        QVERIFY(waiting > 100);
        QVERIFY(waiting < 155);
    }

    // Nothing of a widget that waits to come in shows, so its place is not drawn again.
    void aWaitingInsertionRepaintsNothing()
    {
        VirtualFrames frames;
        Stage stage;
        stage.card.hide();
        // Lets the paint events of showing the window and hiding the card pass before counting
        // starts; otherwise they would be taken for the insertion's.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        Painted painted;
        // The filter sits on the window, not on the layer: a child that is not opaque has what
        // lies behind it painted again, so a repaint of its place reaches the window.
        stage.window.installEventFilter(&painted);
        Motion::focus().insert(&stage.card);
        frames.advance(0.06);
        // Updates are posted, not painted on the spot. Without this a repaint asked for during the
        // wait would go uncounted and the check for 0 would prove nothing.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(painted.count, 0);
        // Now 0.09 s in. Together with the check at 0.06 s this holds the start of the move
        // between the two times.
        frames.advance(0.03);
        QCoreApplication::sendPostedEvents();
        QVERIFY(painted.count > 0);
    }

    // A removal hides the card at once and lets the layer fade in its place, with no wait: partly
    // clear at 0.05 s, gone by 0.12 s.
    void removalIsGoneAfterItsDuration()
    {
        VirtualFrames frames;
        Stage stage;
        Motion::focus().remove(&stage.card);
        QVERIFY(!stage.card.isVisible());
        frames.advance(0.05);
        const int partway = alphaAt(stage.shot(), QPoint(150, 100));
        QVERIFY(partway > 0 && partway < 255);
        frames.advance(0.07);
        dropDeleted();
        QVERIFY(!stage.layer());
        QCOMPARE(alphaAt(stage.shot(), QPoint(150, 100)), 0);
        QVERIFY(!stage.card.isVisible());
    }

    // Inserting in the middle of a removal must not leave two pictures over each other. The layers
    // are counted without delivering deferred deletions, so an old layer that merely waited to be
    // deleted would be counted too.
    void reinsertingReplacesTheLeavingPicture()
    {
        VirtualFrames frames;
        Stage stage;
        Motion::focus().remove(&stage.card);
        frames.advance(0.03);
        Motion::focus().insert(&stage.card);
        QCOMPARE(stage.window.findChildren<TransitionLayer*>().size(), 1);
        frames.advance(2);
        dropDeleted();
        QVERIFY(stage.card.isVisible());
        QVERIFY(!stage.layer());
    }

    // Turning animations off also ends the removal that is under way. The insertion after it shows
    // the card without any step of time and makes no layer.
    void animationsOffShowsAndHidesAtOnce()
    {
        VirtualFrames frames;
        Stage stage;
        Motion::focus().remove(&stage.card);
        Motion::setAnimationsOff(true);
        dropDeleted();
        QVERIFY(!stage.layer());
        Motion::focus().insert(&stage.card);
        QVERIFY(stage.card.isVisible());
        QVERIFY(!stage.layer());
    }

    // The rectangle has the picture's size in pixels, so nothing is scaled and the result must
    // match a plain drawImage exactly, without the tolerance that the sliced looks get.
    void identityDrawsThePictureUnchanged()
    {
        Stage stage;
        const QImage picture = TransitionLayer::picture(&stage.card);
        QImage plain(picture.size(), QImage::Format_ARGB32_Premultiplied), drawn = plain;
        plain.fill(Qt::transparent);
        drawn.fill(Qt::transparent);
        // The temporary painter ends with this statement, so the image is finished before it is
        // compared.
        QPainter(&plain).drawImage(0, 0, picture);
        QPainter painter(&drawn);
        BlurFade::identity().draw(painter, QRectF(0, 0, picture.width(), picture.height()), picture);
        painter.end();
        QCOMPARE(drawn, plain);
    }

    // A look is drawn in slices of rows, only where the picture is not clear and, where it is one
    // colour, as a fill, as one drawing of the whole picture, also where the painter scales to a
    // device of ratio 1 (`scaled`).
    void slicesDrawAsOne_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<BlurFade>("look");
        // A look is given as radius, opacity and scale, the radius in points: 5 at ratio 2 blurs
        // by 10 pixels of the picture.
        QTest::newRow("identity, ratio 1") << 1.0 << false << Picture::card << BlurFade::identity();
        QTest::newRow("coming in, ratio 1") << 1.0 << false << Picture::card << BlurFade{0, 0.6, 0.93};
        QTest::newRow("blurred, ratio 2") << 2.0 << false << Picture::card << BlurFade{5, 0.8, 0.86};
        QTest::newRow("overshooting, ratio 2") << 2.0 << false << Picture::card << BlurFade{0, 1, 1.008};
        QTest::newRow("ratio 1.5, drawn whole") << 1.5 << false << Picture::card << BlurFade{3, 0.7, 0.9};
        QTest::newRow("scaled by 2") << 2.0 << true << Picture::card << BlurFade{5, 0.8, 0.86};
        QTest::newRow("parts, identity") << 2.0 << false << Picture::parts << BlurFade::identity();
        QTest::newRow("parts, coming in") << 2.0 << false << Picture::parts << BlurFade{0, 0.6, 0.93};
        QTest::newRow("parts, a little blurred") << 2.0 << false << Picture::parts << BlurFade{1.2, 0.9, 0.98};
        QTest::newRow("parts, blurred") << 2.0 << false << Picture::parts << BlurFade{5, 0.8, 0.86};
        QTest::newRow("parts, most blurred") << 2.0 << false << Picture::parts << BlurFade{16, 0.3, 0.86};
        QTest::newRow("parts, overshooting") << 1.0 << false << Picture::parts << BlurFade{0, 1, 1.008};
        QTest::newRow("parts, ratio 1.5, drawn whole") << 1.5 << false << Picture::parts << BlurFade{3, 0.7, 0.9};
        QTest::newRow("parts, scaled by 2") << 2.0 << true << Picture::parts << BlurFade{5, 0.8, 0.86};
        QTest::newRow("box, identity") << 2.0 << false << Picture::box << BlurFade::identity();
        QTest::newRow("box, coming in") << 2.0 << false << Picture::box << BlurFade{0, 0.6, 0.93};
        QTest::newRow("box, a little blurred") << 2.0 << false << Picture::box << BlurFade{1.2, 0.9, 0.98};
        QTest::newRow("box, blurred") << 2.0 << false << Picture::box << BlurFade{5, 0.8, 0.86};
        QTest::newRow("box, most blurred") << 2.0 << false << Picture::box << BlurFade{16, 0.3, 0.86};
        QTest::newRow("box, overshooting") << 2.0 << false << Picture::box << BlurFade{0, 1, 1.008};
        QTest::newRow("box, ratio 1.5, drawn whole") << 1.5 << false << Picture::box << BlurFade{3, 0.7, 0.9};
        QTest::newRow("box, scaled by 2") << 2.0 << true << Picture::box << BlurFade{5, 0.8, 0.86};
    }
    // Compares two drawings of one look on equal grounds: a reference that blurs the picture and
    // draws it in a single call, and BlurFade::draw(), which may cut it up, skip clear parts and
    // fill plain ones.
    void slicesDrawAsOne()
    {
        QFETCH(double, ratio);
        QFETCH(bool, scaled);
        QFETCH(Picture, picture);
        QFETCH(BlurFade, look);
        QImage drawing((QSizeF(260, 170) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        drawing.setDevicePixelRatio(ratio);
        drawing.fill(Qt::transparent);
        {
            QPainter painter(&drawing);
            QLinearGradient paint(0, 0, 260, 170);
            paint.setColorAt(0, QColor(255, 160, 40));
            paint.setColorAt(1, QColor(40, 90, 255, 120));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(paint);
            painter.setPen(Qt::NoPen);
            switch (picture) {
            case Picture::card:
                painter.drawRoundedRect(QRectF(6, 6, 248, 158), 30, 30);
                break;
            case Picture::parts:
                painter.drawRoundedRect(QRectF(12.5, 9, 60, 24), 12, 12);
                // A dot and a faint line close to the lower edge, one device row high at ratio 2.
                // Such small parts go missing first if the search for what shows skips pixels or
                // grows its tiles too little for the blur.
                painter.drawEllipse(QRectF(231, 80, 1.5, 1.5));
                painter.fillRect(QRectF(40, 168.5, 200, 0.5), QColor(255, 255, 255, 40));
                break;
            case Picture::box: {
                painter.setBrush(QColor(14, 14, 14));
                painter.drawRoundedRect(QRectF(8, 20, 244, 142), 14, 14);
                // Over the opaque box even a translucent fill gives one flat colour, so the
                // picture holds several areas of one colour next to each other, with text breaking
                // up another.
                painter.fillRect(QRectF(30, 130, 90, 20), QColor(255, 255, 255, 31));
                painter.fillRect(QRectF(120, 130, 60, 20), QColor(90, 140, 255, 200));
                painter.setPen(QColor(230, 230, 230));
                QFont font = painter.font();
                font.setPixelSize(12);
                painter.setFont(font);
                painter.drawText(QPointF(20, 40), QStringLiteral("user@host:~$ ls"));
                break;
            }
            }
        }
        // Off the pixel grid on purpose: at ratio 2 the top falls at 20.5 device pixels, so even
        // the identity look has to be resampled.
        const QRectF rect(20.5, 10.25, 260, 170);
        const auto canvas = [&] {
            QImage image((QSizeF(300, 200) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            // A scaled canvas has the same number of pixels but calls itself ratio 1; begin() then
            // scales the painter instead. Both ways map points to the same pixels, so the
            // reference holds for either.
            image.setDevicePixelRatio(scaled ? 1 : ratio);
            // Drawn over something, so that a fill must blend as the picture does.
            image.fill(QColor(60, 30, 90, 128));
            return image;
        };
        const auto begin = [&](QPainter& painter) {
            if (scaled)
                painter.scale(ratio, ratio);
        };
        QImage whole = canvas();
        {
            // The blur works on the picture's pixels, so the radius in points is multiplied by the
            // ratio. Only the covered part of the blurred image belongs to the picture and is
            // stretched over the scaled rectangle.
            const BoxBlur::Reduced blurred = BoxBlur::reduced(drawing, look.radius * ratio);
            QPainter painter(&whole);
            begin(painter);
            painter.setOpacity(look.opacity);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(look.scaledRect(rect), blurred.image, blurred.covered);
        }
        QImage drawn = canvas();
        QPainter painter(&drawn);
        begin(painter);
        look.draw(painter, rect, drawing);
        painter.end();
        // Left out where it is clear, the picture is drawn in shorter runs, which Qt's smooth
        // scaling may round a level apart at their ends.
        int largest = 0;
        // Finds the largest difference in any channel of any pixel, so a single wrong pixel fails
        // the row; an average would hide it.
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = whole.pixel(x, y);
                largest = std::max({largest, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                    std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(largest <= 1, qPrintable(QString::number(largest)));
    }

    // Tiles of 4 pixels over a 16 × 12 picture: the tiles that hold a pixel not clear, grown.
    void whereThePictureShows_data()
    {
        QTest::addColumn<QList<QPoint>>("pixels");
        QTest::addColumn<int>("grown");
        QTest::addColumn<QRegion>("shown");
        QTest::newRow("clear") << QList<QPoint>{} << 2 << QRegion();
        QTest::newRow("one pixel") << QList<QPoint>{{6, 5}} << 0 << QRegion(4, 4, 4, 4);
        // Pixel (6, 5) lies in the tile from (4, 4) to (7, 7). Grown by 2 on each side it starts
        // at (2, 2) and is 4 + 2 × 2 = 8 wide and high.
        QTest::newRow("one pixel, grown") << QList<QPoint>{{6, 5}} << 2 << QRegion(2, 2, 8, 8);
        // The growth is not cut off at the picture's edge: the region starts at -1.
        QTest::newRow("a corner, grown") << QList<QPoint>{{0, 0}} << 1 << QRegion(-1, -1, 6, 6);
        QTest::newRow("a run across") << QList<QPoint>{{1, 9}, {5, 8}, {9, 10}, {13, 8}} << 0 << QRegion(0, 8, 16, 4);
        QTest::newRow("a gap kept") << QList<QPoint>{{0, 0}, {15, 11}} << 1
                                    << (QRegion(-1, -1, 6, 6) + QRegion(11, 7, 6, 6));
    }
    void whereThePictureShows()
    {
        QFETCH(QList<QPoint>, pixels);
        QFETCH(int, grown);
        QFETCH(QRegion, shown);
        QImage image(16, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Alpha 1 is the faintest a pixel can be without being clear, so the search may not use a
        // higher threshold.
        for (const QPoint& pixel : pixels)
            image.setPixel(pixel, qRgba(0, 0, 0, 1));
        QCOMPARE(BlurFade::shownTiles(image, 4, grown), shown);
    }

    // Tiles of 4 pixels over a 16 × 12 picture of colour `a` (clear where it is 0) with `b` put
    // on some pixels: the tiles of one colour, joined across and down.
    void whereThePictureIsOneColour_data()
    {
        // Premultiplied because fill() and setPixel() store the value as it is in an image of this
        // format. The light colour becomes 31 in all four channels; the grey is opaque and stays
        // the same.
        const quint32 grey = qPremultiply(qRgb(14, 14, 14));
        const quint32 light = qPremultiply(qRgba(255, 255, 255, 31));
        QTest::addColumn<quint32>("a");
        QTest::addColumn<quint32>("b");
        QTest::addColumn<QList<QPoint>>("pixels");
        QTest::addColumn<QList<BoxBlur::Solid>>("solid");
        QTest::newRow("clear") << 0u << grey << QList<QPoint>{} << QList<BoxBlur::Solid>{};
        QTest::newRow("one colour") << grey << light << QList<QPoint>{}
                                    << QList<BoxBlur::Solid>{{QRect(0, 0, 16, 12), grey}};
        // Pixel (6, 5) spoils the tile at (4, 4). The rows of tiles above and below stay whole,
        // and the middle one leaves 4 pixels on its left and 8 on its right. Neighbours are joined
        // down only where they span the same columns, so four rectangles remain.
        QTest::newRow("a pixel apart") << grey << light << QList<QPoint>{{6, 5}}
                                       << QList<BoxBlur::Solid>{{QRect(0, 0, 16, 4), grey}, {QRect(0, 4, 4, 4), grey},
                                              {QRect(8, 4, 8, 4), grey}, {QRect(0, 8, 16, 4), grey}};
        // The sixteen pixels fill the tile at (12, 8) completely. The clear tiles are of one
        // colour too, but are not listed, as there is nothing to fill.
        QTest::newRow("a clear picture, a tile of light") << 0u << light
                                                          << QList<QPoint>{{12, 8}, {13, 8}, {12, 9}, {13, 9}, {14, 10}, {15, 10}, {14, 11}, {15, 11}, {12, 10}, {13, 10}, {12, 11}, {13, 11}, {14, 8}, {15, 8}, {14, 9}, {15, 9}}
                                                          << QList<BoxBlur::Solid>{{QRect(12, 8, 4, 4), light}};
    }
    void whereThePictureIsOneColour()
    {
        QFETCH(quint32, a);
        QFETCH(quint32, b);
        QFETCH(QList<QPoint>, pixels);
        QFETCH(QList<BoxBlur::Solid>, solid);
        QImage image(16, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(a);
        for (const QPoint& pixel : pixels)
            image.setPixel(pixel, b);
        // The lists are compared in order, so the rectangles must come from top to bottom and,
        // within a row of tiles, from left to right.
        QCOMPARE(BlurFade::solidTiles(image, 4), solid);
    }

    void whatIsLeftOfTheMoveDoesNotShow_data()
    {
        QTest::addColumn<BlurFade>("look");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("ratio");
        QTest::newRow("fade") << BlurFade{0, 0, 1} << QSizeF(790, 174) << 1.0;
        QTest::newRow("focus, open view") << BlurFade{16, 0, 0.86} << QSizeF(790, 174) << 1.0;
        QTest::newRow("focus, ratio 2") << BlurFade{16, 0, 0.86} << QSizeF(790, 174) << 2.0;
        QTest::newRow("leaving") << BlurFade{12, 0, 1.04} << QSizeF(300, 120) << 1.0;
        QTest::newRow("pop, raised, centred") << BlurFade{0, 0, 0.8, {0.5, 0.5}, {0, -10}} << QSizeF(200, 40) << 2.0;
        QTest::newRow("scale only") << BlurFade{0, 1, 0.9} << QSizeF(400, 100) << 1.0;
    }
    // The share is how much of the way to the identity may be left without showing. It is checked
    // from both sides: at the share nothing shows, and at four times the share something does, so
    // a tiny share that is correct but useless fails.
    void whatIsLeftOfTheMoveDoesNotShow()
    {
        QFETCH(BlurFade, look);
        QFETCH(QSizeF, size);
        QFETCH(double, ratio);
        const double share = look.unseenShare(size, ratio);
        QVERIFY(share > 0 && share < 1);
        const QRectF rect(QPointF(40, 0), size);
        // Tells whether the look shows with this part of the way left: edges moved and blur
        // together exceed half a device pixel, or the opacity is off by more than one level of
        // 255. If looks mix in proportion, scale 0.9 on 400 points moves each side by 20, so at
        // ratio 1 the limit is 0.5 / 20 = 0.025.
        const auto shows = [&](double left) {
            const BlurFade near = BlurFade::mix(look, BlurFade::identity(), 1 - left);
            const QRectF at = near.scaledRect(rect);
            const double moved = std::max({std::abs(at.left() - rect.left()), std::abs(at.right() - rect.right()),
                std::abs(at.top() - rect.top()), std::abs(at.bottom() - rect.bottom())});
            return (moved + std::abs(near.radius)) * ratio > 0.5 || std::abs(1 - near.opacity) * 255 > 1;
        };
        QVERIFY(!shows(share));
        // A negative rest is a move that has gone past the identity, as a spring does. Its radius
        // may come out negative too, hence the absolute value above.
        QVERIFY(!shows(-share));
        // Not far coarser than needed: four times as much of the way left shows.
        QVERIFY(shows(4 * share));
    }

    // The share stops at 1, the whole way. Scale 1.0001 on 100 points moves each side by 0.005
    // points, far under half a pixel, so that look counts as the identity from its start.
    void aLookLikeTheIdentityIsUnseenAllTheWay()
    {
        QCOMPARE(BlurFade::identity().unseenShare(QSizeF(790, 174), 2), 1.0);
        QCOMPARE((BlurFade{0, 1, 1.0001}).unseenShare(QSizeF(100, 30), 1), 1.0);
    }

    // The width shrinks or grows about the middle while the top stays. At 0.86 the 200 points
    // become 172, so the left edge moves by half of the missing 28, from 100 to 114, and the top
    // stays at 20.
    void scaleIsAnchoredAtTheTop_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("inserting") << 0.86 << QRectF(114, 20, 172, 86);
        QTest::newRow("removing") << 1.04 << QRectF(96, 20, 208, 104);
        QTest::newRow("identity") << 1.0 << QRectF(100, 20, 200, 100);
    }
    void scaleIsAnchoredAtTheTop()
    {
        QFETCH(double, scale);
        QFETCH(QRectF, expected);
        const QRectF scaled = BlurFade{0, 1, scale}.scaledRect(QRectF(100, 20, 200, 100));
        // Compared with a tolerance, since factors such as 0.86 have no exact binary form.
        QVERIFY(std::abs(scaled.left() - expected.left()) < 1e-9);
        QVERIFY(std::abs(scaled.top() - expected.top()) < 1e-9);
        QVERIFY(std::abs(scaled.width() - expected.width()) < 1e-9);
        QVERIFY(std::abs(scaled.height() - expected.height()) < 1e-9);
    }
};

// Creates the application object, without which no QWidget may be built.
QTEST_MAIN(TestTransition)
#include "tst_transition.moc"
