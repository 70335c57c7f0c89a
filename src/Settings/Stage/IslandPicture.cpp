/*
 * Chooses between drawing the island directly and copying it from a kept picture, by comparing the
 * look asked for with that of the call before. A changed look is drawn directly, and the first
 * repeat of it goes through the picture.
 */
#include "Settings/Stage/IslandPicture.h"

#include "Settings/Stage/StageMiniatures.h"

#include <QPainter>

#include <cmath>

void IslandPicture::paint(
    QPainter& painter, QPointF top, double width, double height, double radius, bool glass, double level)
{
    const Look look{top, width, height, radius, glass, level};
    const auto draw = [&](QPainter& into) {
        MiniIsland::paint(into, top, width, height, radius, glass, level, &shadow_);
    };
    if (look != last_) {
        last_ = look;
        // The kept picture shows the old look, so it is renewed here. Drawing directly spares
        // making a picture for a frame that the next step of a spring would replace.
        picture_.renew();
        draw(painter);
        return;
    }
    // From a whole device pixel, so that the picture is copied as it is.
    const QRectF area = MiniIsland::area(top, width, height);
    const double ratio = KeptPicture::ratioOf(painter);
    // The origin is rounded down and the far edges up to whole device pixels. At a ratio of 1.5, a
    // left edge of 10.5 is 15.75 device pixels, which becomes 15, or 10 in logical units.
    const QPointF origin = QPointF(std::floor(area.left() * ratio), std::floor(area.top() * ratio)) / ratio;
    const QSizeF size(std::ceil((area.right() - origin.x()) * ratio) / ratio,
        std::ceil((area.bottom() - origin.y()) * ratio) / ratio);
    picture_.paint(painter, origin, size, [&](QPainter& into) {
        into.translate(-origin);
        draw(into);
    });
}
