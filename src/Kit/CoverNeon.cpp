/*
 * Puts a blurred glow behind a cover widget and a thin rim above it. The glow is painted by the
 * outer widget and the rim by a child widget, since a parent's own painting lies beneath its
 * children. Both pictures are kept at full strength, and the animated lit value only sets the
 * opacity they are drawn with. A change of colour, radius, reach or geometry goes through one
 * method that discards both, and the next paint builds them again.
 */
#include "Kit/CoverNeon.h"

#include "Kit/ColorFilter.h"
#include "Kit/KeptPicture.h"
#include "Kit/SmoothCorners.h"
#include "Motion/BoxBlur.h"
#include "Motion/Slices.h"

#include <QPainter>

class CoverNeon::Rim final : public QWidget {
public:
    explicit Rim(CoverNeon* neon) : QWidget(neon), neon_(neon)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    // The rim is drawn again when next shown.
    void renew()
    {
        picture_.renew();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn once at full strength and kept: whatever moves over the cover (the player's light
        // behind it) repaints the rim many times a second.
        QPainter painter(this);
        painter.setOpacity(strength(neon_->lit_.value()).rim);
        const QRectF cover = neon_->coverRect();
        // Slice by slice, blended on this thread (see Slices).
        Slices::paint(painter, cover, Slices::plainRows, [&] {
            // The kept picture has its origin at the cover's corner, so the rim, which is laid out
            // in widget coordinates, is shifted back by that corner.
            picture_.paint(painter, cover.topLeft(), cover.size(), [&](QPainter& into) {
                into.translate(-cover.topLeft());
                neon_->paintRim(into, cover);
            });
        });
    }

private:
    CoverNeon* neon_;
    KeptPicture picture_;
};

CoverNeon::CoverNeon(QWidget* cover, const QColor& color, double radius, bool lit, QWidget* parent)
    : QWidget(parent), cover_(cover), rim_(new Rim(this)), color_(color), radius_(radius), lit_(this, lit ? 1.0 : 0.0)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt hides a widget when its parent changes, so the cover has to be shown again.
    cover->setParent(this);
    cover->show();
    // The rim was created before the cover became a child and would otherwise lie beneath it.
    rim_->raise();
    lit_.onChange([this] { rim_->update(); });
    // Starts the neon at the parent's origin: a 100 × 100 cover sits at 36, 36 in a neon of 172 ×
    // 172.
    setCoverGeometry(QRect(QPoint(int(spill), int(spill)), cover->size()));
}

CoverNeon::~CoverNeon() = default;

void CoverNeon::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    changed();
}

void CoverNeon::setRadius(double radius)
{
    if (radius_ == radius)
        return;
    radius_ = radius;
    changed();
}

void CoverNeon::setLit(bool lit) { lit_.set(lit ? 1.0 : 0.0, Curve::easeInOut(litDuration)); }

void CoverNeon::setCoverGeometry(const QRect& cover)
{
    const int margin = int(spill);
    setGeometry(cover.adjusted(-margin, -margin, margin, margin));
    cover_->setGeometry(QRect(QPoint(margin, margin), cover.size()));
    rim_->setGeometry(rect());
    changed();
}

void CoverNeon::changed()
{
    // A null glow marks it as out of date. The blur waits for the next paint, so several setters
    // in a row cost one blur.
    glow_ = QImage();
    update();
    rim_->renew();
}

// Unlit gives a glow of 0.32 and a rim of 0.5, fully lit 0.6 and 0.85.
CoverNeon::Strength CoverNeon::strength(double lit) { return {0.32 + 0.28 * lit, 0.5 + 0.35 * lit}; }

QColor CoverNeon::glowColor(const QColor& color)
{
    return ColorFilter::brightened(ColorFilter::saturated(color, 1.7), 0.12);
}

QColor CoverNeon::rimColor(const QColor& color)
{
    return ColorFilter::brightened(ColorFilter::saturated(color, 1.8), 0.22);
}

QRectF CoverNeon::coverRect() const { return cover_ ? QRectF(cover_->geometry()) : QRectF(); }

const QImage& CoverNeon::glow(double ratio)
{
    // A move to a screen with another pixel ratio also needs a new glow.
    if (!glow_.isNull() && glow_.devicePixelRatio() == ratio)
        return glow_;
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        const QRectF shape = coverRect().adjusted(-glowReach, -glowReach, glowReach, glowReach);
        painter.fillPath(SmoothCorners::path(shape, radius_), glowColor(color_));
    }
    // The layer is in device pixels, so the blur is scaled with it: 10 points become 20 at a ratio
    // of 2.
    glow_ = BoxBlur::blurred(layer, glowBlur * ratio);
    // Set before the fade, which uses the ratio to turn pixels into points.
    glow_.setDevicePixelRatio(ratio);
    // With a reach of 20 the glow starts fading 8 points past the cover and is gone at 20.
    if (reach_ < spill)
        ColorFilter::fadeInside(glow_, coverRect().adjusted(-reach_, -reach_, reach_, reach_), reachFade);
    return glow_;
}

void CoverNeon::setReach(double reach)
{
    reach_ = reach;
    changed();
}

void CoverNeon::paintRim(QPainter& painter, const QRectF& cover) const
{
    // A stroke lies half on each side of its path, so the path moves in by 0.7 to keep the rim's
    // outer edge on the cover's. The radius shrinks equally, 12 to 11.3, and stops at zero.
    const double half = rimWidth / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = SmoothCorners::path(cover.adjusted(half, half, -half, -half), std::max(0.0, radius_ - half));
    // Slice by slice, blended on this thread (see Slices).
    Slices::paint(painter, cover, Slices::roundRows, [&] { painter.strokePath(outline, QPen(rimColor(color_), rimWidth)); });
}

void CoverNeon::paintEvent(QPaintEvent*)
{
    // The cover pointer turns null when the cover is destroyed, and the glow then has nothing to
    // surround.
    if (!cover_)
        return;
    QPainter painter(this);
    painter.setOpacity(strength(lit_.value()).glow);
    painter.drawImage(QPointF(), glow(painter.device()->devicePixelRatioF()));
}
