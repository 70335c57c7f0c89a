#pragma once

#include "Motion/Animated.h"
#include "Motion/BoxBlur.h"
#include "Motion/Transition.h"
#include "Kit/KeptPicture.h"

#include <QRectF>
#include <QRegion>
#include <QVariant>

#include <functional>
#include <list>
#include <optional>

class QPainter;

// Painted stage content that comes in and goes out as a view would: a new key, set inside an
// animation, takes a picture of the old key's content and plays it out while the new content
// plays in, each along its move of the transition. Outside an animation a new key just shows.
// While it moves the content is drawn from its picture; at rest it is drawn live, or, when a
// key's content never changes, from a picture kept for the rest.
class StageTransition {
public:
    // Draws the content of `key` in the demo's own coordinates.
    using Draw = std::function<void(QPainter& painter, const QVariant& key)>;
    // Whether the content of one key can change (a live view) or never does (a caption).
    enum class Content { live, fixed };

    // Without a transition the content cross-fades along the curve of the animation that
    // changes it.
    StageTransition(QWidget* canvas, Draw draw, std::optional<Transition> transition = std::nullopt,
        Content content = Content::live);

    // Shows the content of `key`, which lies within `box`; an invalid key shows nothing.
    void show(const QVariant& key, const QRectF& box);
    QVariant key() const { return key_; }
    // True when the content of the current key has come in and nothing else is moving.
    bool settled() const;
    // True while any content comes in or goes out.
    bool moving() const;
    // The most any content's move goes on from `from` to `to` (FrameClock seconds), as a share
    // of the whole move.
    double moved(double from, double to) const;
    // Called on every frame of a move and when a move ends.
    void onChange(std::function<void()> callback) { onChange_ = std::move(callback); }

    // Draws the leaving content under the content shown.
    void paint(QPainter& painter) const;
    // Where paint() draws what is on its way at `time` (FrameClock seconds); what rests is left
    // out, as it is already shown.
    QRegion area(double time) const;

private:
    struct Entry {
        QVariant key;
        QRectF box;
        BlurFade from;
        BlurFade to;
        bool leaving = false;
        mutable BoxBlur::Shrunk picture;
        mutable KeptPicture resting;
        Animated<double> progress;
        Entry(QWidget* canvas) : progress(canvas, 0.0) {}
    };

    QImage pictureOf(const QVariant& key, const QRectF& box) const;
    Entry& add(const QVariant& key, const QRectF& box);
    void paintResting(QPainter& painter, const Entry& entry) const;
    static constexpr double margin = 4;

    QWidget* canvas_;
    Draw draw_;
    std::optional<Transition> transition_;
    Content content_;
    QVariant key_;
    std::list<Entry> entries_;
    std::function<void()> onChange_;
};
