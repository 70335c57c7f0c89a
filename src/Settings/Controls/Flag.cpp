/*
 * Draws a small flag into a given frame. The paint function clips to a rounded shape, lets one of
 * two helpers fill the plain rectangles by language code, then lays gloss and an outline over
 * them. Sizes derive from the frame, apart from the corner radius and outline width, which are
 * fixed.
 */
#include "Settings/Controls/Flag.h"

#include "Kit/SmoothCorners.h"
#include "Kit/Symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

void bands(QPainter& painter, const QRectF& frame)
{
    const QColor colours[] = {Qt::white, rgb(0, 0.22, 0.65), rgb(0.84, 0.16, 0.12)};
    const double h = frame.height() / 3;
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(frame.left(), frame.top() + i * h, frame.width(), h), colours[i]);
}

void stripes(QPainter& painter, const QRectF& frame)
{
    // Even rows are red, so with thirteen rows both the first and the last are red.
    const double h = frame.height() / 13;
    for (int i = 0; i < 13; ++i)
        painter.fillRect(QRectF(frame.left(), frame.top() + i * h, frame.width(), h),
            i % 2 == 0 ? rgb(0.7, 0.1, 0.2) : QColor(Qt::white));
    // Painted after the stripes because it covers the left part of the top seven.
    const QRectF box = Flag::canton(frame);
    painter.fillRect(box, rgb(0.14, 0.2, 0.45));
    const double star = Symbols::side(frame.height() * 0.075);
    const double rowGap = frame.height() * 0.035;
    const double starGap = frame.width() * 0.028;
    const int counts[] = {5, 4, 5, 4};
    // Four rows have three gaps between them, and a row of 5 stars has four. Centring each row by
    // its own width sets the rows of 4 between the stars of the rows of 5.
    const double rowsHeight = 4 * star + 3 * rowGap;
    double y = box.center().y() - rowsHeight / 2;
    for (int count : counts) {
        const double rowWidth = count * star + (count - 1) * starGap;
        double x = box.center().x() - rowWidth / 2;
        for (int i = 0; i < count; ++i, x += star + starGap)
            Symbols::paint(painter, QStringLiteral("star.fill"), QRectF(x, y, star, star), Qt::white);
        y += star + rowGap;
    }
}

} // namespace

QRectF Flag::canton(const QRectF& frame)
{
    // Seven thirteenths of the height ends the canton exactly on a stripe boundary.
    return QRectF(frame.topLeft(), QSizeF(frame.width() * 0.44, frame.height() * 7 / 13));
}

void Flag::paint(QPainter& painter, const QString& code, const QRectF& frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = SmoothCorners::path(frame, 4);
    // The helpers fill square-cornered rectangles, so this clip is what rounds the flag.
    painter.setClipPath(shape);
    if (code == QLatin1String("ru"))
        bands(painter, frame);
    else
        stripes(painter, frame);
    // White fades out by the middle, then a faint black builds towards the bottom edge.
    QLinearGradient gloss(frame.topLeft(), frame.bottomLeft());
    gloss.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.28f));
    gloss.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0));
    gloss.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.10f));
    painter.fillPath(shape, gloss);
    painter.setClipping(false);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 0.8));
    painter.setBrush(Qt::NoBrush);
    // The inset of 0.4 is half the 0.8 pen, so the stroke's outer edge meets the frame; the radius
    // drops from 4 to 3.6 to match.
    painter.drawPath(SmoothCorners::path(frame.adjusted(0.4, 0.4, -0.4, -0.4), 3.6));
    painter.restore();
}
