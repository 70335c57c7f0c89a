/*
 * Plays one keyed piece of painted content out while the next plays in. show() turns a key change
 * into entries, each with a start look, an end look and a progress from 0 to 1; paint() mixes the
 * looks at the present progress, and area() does so for a given time. New entries go to the end of
 * the list, so older content is painted beneath. An entry that has finished leaving stays in the
 * list, unpainted, until a later key change drops it.
 */
#include "Settings/Stage/StageTransition.h"

#include "Motion/Transaction.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The unseen end of the plain cross-fade, used for coming in and going out when no transition was
// given.
constexpr BlurFade faded{0, 0, 1};

} // namespace

StageTransition::StageTransition(QWidget* canvas, Draw draw, std::optional<Transition> transition, Content content)
    : canvas_(canvas), draw_(std::move(draw)), transition_(std::move(transition)), content_(content)
{
}

QImage StageTransition::pictureOf(const QVariant& key, const QRectF& box) const
{
    const double ratio = canvas_->devicePixelRatioF();
    // The image is sized in device pixels and then told its ratio, so draw_ still works in points:
    // a box of 100 by 40 at ratio 2 gives 200 by 80 pixels. The fill is needed because a new
    // QImage holds undefined pixels.
    QImage image((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-box.topLeft());
    draw_(painter, key);
    return image;
}

StageTransition::Entry& StageTransition::add(const QVariant& key, const QRectF& box)
{
    // A list keeps references to its entries valid as others come and go, so the returned one can
    // be filled in by the caller.
    Entry& entry = entries_.emplace_back(canvas_);
    entry.key = key;
    entry.box = box;
    // The last half percent of a move (a fifth of a point of scale, a level of opacity) shows
    // nothing.
    entry.progress.setTolerance(0.005);
    entry.progress.onChange([this] {
        // onChange_ is looked up at each call, so a callback set after the entry was made still
        // hears of it.
        if (onChange_)
            onChange_();
    });
    return entry;
}

void StageTransition::show(const QVariant& key, const QRectF& box)
{
    // The same key only moves the box of the content shown; nothing is animated and onChange_ is
    // not called.
    if (key == key_) {
        for (Entry& entry : entries_)
            if (!entry.leaving)
                entry.box = box;
        return;
    }
    key_ = key;
    const std::optional<Curve>& around = Transaction::current();
    // With nothing to animate, content still on its way out is dropped too. No progress will run
    // to report the change, so onChange_ is called by hand.
    if (!around || Motion::animationsOff()) {
        entries_.clear();
        if (key.isValid())
            add(key, box);
        if (onChange_)
            onChange_();
        return;
    }
    entries_.remove_if([](const Entry& entry) { return entry.leaving && !entry.progress.moving(); });
    for (Entry& entry : entries_) {
        if (entry.leaving)
            continue;
        // Goes out from wherever its coming in had got to.
        const bool resting = !entry.progress.moving();
        // Read before the progress is reset below. An entry caught half-way in starts leaving from
        // that half-way look, without a jump.
        const BlurFade now = resting ? BlurFade::identity() : BlurFade::mix(entry.from, entry.to, entry.progress.value());
        // Resting content may have changed since its last picture, so a new one is taken; moving
        // content keeps the one it is drawn from.
        if (resting)
            entry.picture = {pictureOf(entry.key, entry.box), {}, {}, {}};
        entry.from = now;
        // paint() and area() take the anchor from `from`, so this puts the leaving move on the
        // default one.
        entry.from.anchor = BlurFade().anchor;
        entry.to = transition_ ? transition_->removal.look : faded;
        entry.leaving = true;
        // The progress that brought the entry in is used again for its way out, so it has to go
        // back to 0 first.
        entry.progress.snap(0.0);
        entry.progress.set(1.0, transition_ ? transition_->removal.curve : *around);
    }
    if (!key.isValid())
        return;
    Entry& entry = add(key, box);
    entry.picture = {pictureOf(key, box), {}, {}, {}};
    entry.from = transition_ ? transition_->insertion.look : faded;
    entry.to = BlurFade::identity();
    entry.progress.set(1.0, transition_ ? transition_->insertion.curve : *around);
}

// False while no key is set, even though nothing moves then.
bool StageTransition::settled() const { return key_.isValid() && !moving(); }

bool StageTransition::moving() const
{
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.progress.moving(); });
}

double StageTransition::moved(double from, double to) const
{
    double most = 0;
    for (const Entry& entry : entries_)
        most = std::max(most, entry.progress.moved(from, to));
    return most;
}

void StageTransition::paint(QPainter& painter) const
{
    for (const Entry& entry : entries_) {
        if (entry.leaving && !entry.progress.moving())
            continue;
        if (!entry.leaving && !entry.progress.moving()) {
            paintResting(painter, entry);
            continue;
        }
        BlurFade look = BlurFade::mix(entry.from, entry.to, entry.progress.value());
        // The anchor is not blended: the starting look's holds for the whole move.
        look.anchor = entry.from.anchor;
        look.draw(painter, entry.box, entry.picture);
    }
}

QRegion StageTransition::area(double time) const
{
    QRegion area;
    for (const Entry& entry : entries_) {
        if (!entry.progress.moving())
            continue;
        BlurFade look = BlurFade::mix(entry.from, entry.to, entry.progress.valueAt(time));
        look.anchor = entry.from.anchor;
        // Joins the resting box with its margin, which paintResting() may fill, and the scaled
        // look with 1 to spare for soft edges.
        const QRectF shown = entry.box.adjusted(-margin, -margin, margin, margin)
            | look.scaledRect(entry.box).adjusted(-1, -1, 1, 1);
        area += shown.toAlignedRect();
    }
    return area;
}

void StageTransition::paintResting(QPainter& painter, const Entry& entry) const
{
    if (content_ == Content::live) {
        // draw_ may leave the painter changed, which must not reach the entries painted after it.
        painter.save();
        draw_(painter, entry.key);
        painter.restore();
        return;
    }
    // The picture starts on a whole device pixel, so showing it is a straight copy, and reaches a
    // little past the content's box for the glyphs that stand out of it.
    const double ratio = KeptPicture::ratioOf(painter);
    const QRectF area = entry.box.adjusted(-margin, -margin, margin, margin);
    // At ratio 2, a box from 10.3 to 50.3 has an area from 6.3 to 54.3: the origin becomes 6 and
    // the width 48.5, which is 97 whole pixels.
    const QPointF origin = QPointF(std::floor(area.left() * ratio), std::floor(area.top() * ratio)) / ratio;
    const QSizeF size(std::ceil((area.right() - origin.x()) * ratio) / ratio,
        std::ceil((area.bottom() - origin.y()) * ratio) / ratio);
    // The kept picture is filled through another painter, so the hints are carried over to it.
    const QPainter::RenderHints hints = painter.renderHints();
    entry.resting.paint(painter, origin, size, [&](QPainter& into) {
        into.setRenderHints(hints);
        into.translate(-origin);
        draw_(into, entry.key);
    });
}
