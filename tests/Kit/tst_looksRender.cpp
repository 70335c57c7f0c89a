// Every glass look and small view drawn offscreen at device pixel ratio 2 in both languages,
// kept as pictures (looks-en.png, looks-ru.png) for a person to look at.
#include "Island/NotchShape.h"
#include "Kit/Artwork.h"
#include "Kit/Bars.h"
#include "Kit/CoverNeon.h"
#include "Kit/Frosted.h"
#include "Kit/GlassEdge.h"
#include "Kit/GlassSurface.h"
#include "Kit/GlyphButton.h"
#include "Kit/MinLabel.h"
#include "Kit/PlayerGlow.h"
#include "Kit/RoundPlay.h"
#include "Kit/Scroll.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"

#include "fakes/Render.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QtTest>

namespace {

// The cover is 4:3 rather than square, so the views that take it also have to cope with a picture
// wider than it is tall.
QImage sampleCover()
{
    QImage cover(240, 180, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&cover);
    QLinearGradient fill(0, 0, 240, 180);
    fill.setColorAt(0, QColor(250, 120, 40));
    fill.setColorAt(1, QColor(60, 40, 200));
    painter.fillRect(cover.rect(), fill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 230, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(120, 90), 50, 50);
    return cover;
}

// The island's glass with its rim and the player glow behind a row of the small views.
class Sheet final : public QWidget {
public:
    // Sibling widgets stack in the order they are made, so the glow comes first to lie behind the
    // rest. Those given `this` as parent are freed with the sheet, and the raw pointers to the
    // glow and the captions hold good just as long.
    Sheet()
    {
        resize(700, 300);
        glow_ = new PlayerGlow(sampleCover(), {QColor(250, 120, 40), QColor(60, 40, 200)}, true, this);
        glow_->setGeometry(0, 0, 700, 300);
        caption = new MinLabel(L("Up next on the island", "Далее на острове"), this);
        caption->setGeometry(40, 30, 300, 16);
        shortCaption = new MinLabel(L("A caption far too long to fit in its place", "Подпись, которая не помещается"), this);
        shortCaption->setGeometry(40, 52, 120, 16);
        new Artwork(sampleCover(), 64, 64 * 0.27, this);
        // Finds the right widget only while the sheet holds a single Artwork, so it has to stay
        // ahead of the neon and the row, which bring more.
        findChildren<Artwork*>().first()->move(40, 90);
        auto* neon = new CoverNeon(new Artwork(QImage(), 64, 14), QColor(250, 120, 40), 14, true, this);
        neon->setCoverGeometry(QRect(130, 90, 64, 64));
        auto* play = new RoundPlay(false, 44, {}, this);
        play->move(230, 100);
        auto* pause = new RoundPlay(true, 30, {}, this);
        pause->move(290, 107);
        auto* gear = new GlyphButton(Glyph::gear, 16, true, {}, this);
        gear->move(340, 110);
        auto* next = new GlyphButton(Glyph::next, 18, false, {}, this);
        next->move(380, 108);
        auto* still = new Bars(false, Qt::white, this);
        still->move(430, 116);
        auto* moving = new Bars(true, QColor(120, 200, 255), this);
        moving->move(460, 116);
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // Odd places get the cover and even ones an empty image, so both cases are drawn. Eight of
        // 48 make 384 even before spacing, more than the 380 the scroll is given.
        for (int i = 0; i < 8; ++i)
            layout->addWidget(new Artwork(i % 2 ? sampleCover() : QImage(), 48, 12));
        auto* scroll = new Scroll(Qt::Horizontal, row, this);
        scroll->setGeometry(40, 180, 380, 56);
    }

    MinLabel* caption;
    MinLabel* shortCaption;

protected:
    // Qt paints a parent before its children, so the black and the glass end up under the glow and
    // the views. The clip belongs to this painter alone and does not cut the children.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath outline = NotchShape{12, 32}.path(rect());
        painter.fillPath(outline, Qt::black);
        painter.setClipPath(outline);
        GlassSurface::paint(painter, rect(), 0.65);
    }

private:
    PlayerGlow* glow_;
};

}

class TestLooksRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both settings outlive a test. They are put back here and not at the end of renders(),
    // because a failed QVERIFY returns at once.
    void cleanup()
    {
        setAppLanguage(QStringLiteral("en"));
        Motion::setAnimationsOff(false);
    }

    void renders_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }
    // Draws the sheet twice, plain and then with a rim laid over it, and judges the rim by
    // comparing the two pictures.
    void renders()
    {
        QFETCH(QString, language);
        // Has to come before the sheet is made, as its constructor picks the caption texts through
        // L().
        setAppLanguage(language);
        Motion::setAnimationsOff(true);
        Sheet sheet;
        sheet.show();
        const QImage image = Render::toImage(sheet);
        QVERIFY(!Render::savePng(image, QStringLiteral("looks-") + language).isEmpty());

        // Every character of the captions is in the caption's font, so none draws as a box.
        const QFontMetricsF metrics(MinLabel::font());
        for (const MinLabel* label : {sheet.caption, sheet.shortCaption}) {
            for (const QChar c : MinLabel::shown(label->text()))
                QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
        }
        QVERIFY(Symbols::drawable(QStringLiteral("music.note")));

        // The caption draws light ink over the dark glass.
        int ink = 0;
        // At two pixels a point, rows 60 to 91 and columns 80 to 399 are points 30 to 45 and 40 to
        // 199: the caption's full height and the first 160 of its 300 points.
        for (int y = 60; y < 92; ++y)
            for (int x = 80; x < 400; ++x)
                ink += image.pixelColor(x, y).lightness() > 140;
        QVERIFY2(ink > 200, qPrintable(QString::number(ink)));

        // The glass rim over the whole sheet lights its outline and leaves the middle alone.
        const QPainterPath outline = NotchShape{12, 32}.path(sheet.rect());
        // Declared after the sheet, so it is destroyed first and leaves the sheet's list of
        // children; the other way round the sheet would delete an object on the stack.
        GlassEdge edge(outline, &sheet);
        edge.resize(sheet.size());
        // A child added to a window already on show stays hidden until it is shown itself.
        edge.show();
        const QImage rimmed = Render::toImage(sheet);
        QVERIFY(!Render::savePng(rimmed, QStringLiteral("looks-rim-") + language).isEmpty());
        int lit = 0;
        int sampled = 0;
        for (int i = 0; i < 40; ++i) {
            // Takes the middle of each of 40 equal shares, from 0.0125 to 0.9875 of the way round.
            const QPointF point = outline.pointAtPercent((i + 0.5) / 40);
            // The sides and the bottom; the top edge and the ears lie against the screen's top.
            if (point.y() < 16)
                continue;
            ++sampled;
            bool lighter = false;
            const QPoint at = (point * 2).toPoint();
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) {
                    // One point of slack either way allows for rounding and for a rim lying just
                    // inside the outline. Some neighbours fall off the picture: a point at y 300
                    // maps to row 600, while the last row is 599.
                    const QPoint near = at + QPoint(dx, dy);
                    if (rimmed.rect().contains(near))
                        lighter |= rimmed.pixelColor(near).lightness() > image.pixelColor(near).lightness();
                }
            lit += lighter;
        }
        // The lower bound keeps the check from passing with few or no points left after the top
        // ones are skipped.
        QVERIFY2(sampled >= 20 && lit == sampled, qPrintable(QString("%1 of %2").arg(lit).arg(sampled)));
        QCOMPARE(rimmed.pixel(700, 300), image.pixel(700, 300));
    }
};

QTEST_MAIN(TestLooksRender)
#include "tst_looksRender.moc"
